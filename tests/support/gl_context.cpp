/*
 * Gives each drawing test a small window with a known GL state and takes it down afterwards. SetUp
 * opens the window, holds a frame and resets what could affect the drawing; the test then draws
 * and reads the back buffer before TearDown ends the frame.
 */
#include "support/gl_context.h"

#include <GL/gl.h>

#include <cstdlib>

#include "gl/gl.h"
#include "support/gl_harness.h"
#include "support/log_capture.h"

void GlContextTest::SetUp() {
  log_capture_start();
  // The macro returns from the function it stands in, so it has to be expanded in SetUp itself.
  GL_REQUIRE_DISPLAY();
  title = gl_unique_title("glcontext");
  const size_t mark = log_mark();
  win = velk_gl_open(title.c_str(), SIDE, SIDE, 24, 0, 16, 0, 0);
  ASSERT_NE(win, nullptr) << log_since(mark);
  ASSERT_NE(gl_wait_frame(win), nullptr);
  glcaps_probe();
  // Rows are packed without padding; at the default alignment of 4, a row of 9 bytes would take
  // 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glViewport(0, 0, SIDE, SIDE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glReadBuffer(GL_BACK);
}

void GlContextTest::TearDown() {
  // TearDown also runs after a skipped or failed SetUp, when there may be no window.
  if (!win) return;
  if (win->frame_depth > 0) velk_gl_end_frame(win);
  velk_gl_close(win);
  win = nullptr;
}

// With both matrices at identity, corners at -1 and 1 reach the viewport's edges, and z must stay
// within -1 to 1 or the quad is clipped.
void GlContextTest::draw_quad(float z) {
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 0);
  glVertex3f(-1, -1, z);
  glTexCoord2f(1, 0);
  glVertex3f(1, -1, z);
  glTexCoord2f(1, 1);
  glVertex3f(1, 1, z);
  glTexCoord2f(0, 1);
  glVertex3f(-1, 1, z);
  glEnd();
}

std::array<int, 4> GlContextTest::pixel(int x, int y) {
  unsigned char rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

::testing::AssertionResult colour_near(const std::array<int, 4>& got, const std::array<int, 3>& want,
                                       int tolerance) {
  // Alpha is not compared.
  for (int c = 0; c < 3; c++)
    if (std::abs(got[c] - want[c]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}
