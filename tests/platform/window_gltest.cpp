// The game window on a real display (Xvfb with Mesa): opening, frames, the frame lock,
// size changes and the windowed/fullscreen switches.
#include <GL/gl.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/velk.h"
#include "support/gl_harness.h"
#include "support/log_capture.h"

namespace {

// Opens a window of its own for each test and closes it at the end.
class GlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    log_capture_start();
    GL_REQUIRE_DISPLAY();
  }
  void TearDown() override { velk_gl_close(win); }

  VelkWindow* open(int width, int height, unsigned flags, const char* name = "window") {
    title = gl_unique_title(name);
    win = velk_gl_open(title.c_str(), width, height, flags, 0, 16, 0, 0);
    return win;
  }

  // A frame from the window, pumping its messages until it gives one.
  VelkFrame frame_now() {
    VelkFrame* f = gl_wait_frame(win);
    EXPECT_NE(f, nullptr);
    if (!f) return {0, 0};
    VelkFrame copy = *f;
    EXPECT_EQ(velk_gl_end_frame(win), 1);
    return copy;
  }

  // Whether a thread other than this one can take the frame mutex right now.
  bool lock_free_elsewhere() {
    std::atomic<bool> got{false};
    std::thread other([&] {
      if (win->frame_mutex.try_lock()) {
        got = true;
        win->frame_mutex.unlock();
      }
    });
    other.join();
    return got;
  }

  void pump() {
    int code, pressed;
    while (velk_event_get(win, &code, &pressed)) {
    }
  }

  std::string title;
  VelkWindow* win = nullptr;
};

TEST_F(GlWindow, OpensAndClosesWithItsLogLinesInOrder) {
  size_t mark = log_mark();
  ASSERT_NE(open(320, 240, 24), nullptr);
  EXPECT_EQ(win->flags & (VELK_WINDOW_GL | VELK_WINDOW_FULLSCREEN), VELK_WINDOW_GL);
  EXPECT_EQ(win->bits_per_pixel, 24);
  EXPECT_EQ(win->title, title);
  EXPECT_EQ(velk_gl_window(), win);
  EXPECT_NE(win->gl->pixel_format, 0);
  velk_gl_close(win);
  win = nullptr;
  EXPECT_EQ(velk_gl_window(), nullptr);

  std::string log = log_since(mark);
  EXPECT_TRUE(log_has_in_order(log, {"Creating window\n",
                                     "Choosing pixel format\n", "Setting pixel format ", "Creating OpenGL context\n",
                                     "Deleting OpenGL context\n", "Destroying window\n",
                                     "Window shutdown complete\n"}));

  // The options are reported once per run, before the first window, not once per window.
  ASSERT_NE(open(320, 240, 24), nullptr);
  std::string whole = log_since(0);
  EXPECT_EQ(log_count(whole, "Options:\n"), 1);
  EXPECT_TRUE(log_has_in_order(whole, {"Options:\n", " threaded: [off]\n", "Creating window\n"}));
}

TEST_F(GlWindow, FrameHasTheAskedSizeAndPresentsWhatWasDrawn) {
  ASSERT_NE(open(320, 240, 24), nullptr);
  VelkFrame* f = gl_wait_frame(win);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 320);
  EXPECT_EQ(f->height, 240);

  glViewport(0, 0, f->width, f->height);
  glClearColor(0.196078f, 0.6f, 0.8f, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char rgb[3] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(160, 120, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_NEAR(rgb[0], 50, 2);
  EXPECT_NEAR(rgb[1], 153, 2);
  EXPECT_NEAR(rgb[2], 204, 2);

  // Drawing happens under the frame lock; presenting releases it.
  EXPECT_FALSE(lock_free_elsewhere());
  EXPECT_EQ(velk_gl_end_frame(win), 1);
  EXPECT_TRUE(lock_free_elsewhere());

  // An end without a begin presents but must not give away a lock it does not hold.
  EXPECT_EQ(velk_gl_end_frame(win), 1);
  EXPECT_TRUE(lock_free_elsewhere());
  EXPECT_EQ(frame_now().width, 320);
}

TEST_F(GlWindow, AsksForTheColourBitsOfItsDepth) {
  struct Case {
    unsigned flags;
    int colour, red, green, blue;
  };
  const Case cases[] = {{32, 24, 8, 8, 8}, {24, 24, 8, 8, 8}, {16, 16, 5, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    size_t mark = log_mark();
    ASSERT_NE(open(160, 120, c.flags), nullptr) << log_since(mark);
    const VelkPixelRequest& r = win->gl->request;
    EXPECT_EQ(r.colour_bits, c.colour);
    EXPECT_EQ(r.red_bits, c.red);
    EXPECT_EQ(r.green_bits, c.green);
    EXPECT_EQ(r.blue_bits, c.blue);
    EXPECT_EQ(r.depth_bits, 16);
    EXPECT_EQ(r.double_buffer, 1);
    EXPECT_EQ(win->bits_per_pixel, int(c.flags));
    EXPECT_EQ(frame_now().width, 160);  // whatever Mesa granted, it draws
    velk_gl_close(win);
    win = nullptr;
  }
}

TEST_F(GlWindow, SizeChangesReachTheNextFrame) {
  ASSERT_NE(open(320, 240, 24), nullptr);
  frame_now();

  // From outside, as a user dragging the border.
  size_t mark = log_mark();
  unsigned long id = host_window_system_id(velk_window_native_handle(win));
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(gl_xdotool("windowsize " + std::to_string(id) + " 400 300"));
  EXPECT_TRUE(gl_wait_log(mark, "WM_SIZE message 400x300\n")) << log_since(mark);
  EXPECT_EQ(win->width, 400);
  EXPECT_EQ(win->height, 300);
  VelkFrame f = frame_now();
  EXPECT_EQ(f.width, 400);
  EXPECT_EQ(f.height, 300);

  // From the game, through the windowed mode switch.
  mark = log_mark();
  EXPECT_EQ(velk_window_set_mode(win, 256, 192, 0), 1);
  EXPECT_TRUE(gl_wait_log(mark, "WM_SIZE message 256x192\n")) << log_since(mark);
  f = frame_now();
  EXPECT_EQ(f.width, 256);
  EXPECT_EQ(f.height, 192);
}

TEST_F(GlWindow, HiddenWindowGivesNoFrameAndLeavesTheLockFree) {
  ASSERT_NE(open(320, 240, 24), nullptr);
  frame_now();
  host_window_show(velk_window_native_handle(win), false);
  EXPECT_EQ(velk_gl_begin_frame(win), nullptr);
  EXPECT_TRUE(lock_free_elsewhere());
  host_window_show(velk_window_native_handle(win), true);
  EXPECT_EQ(frame_now().width, 320);
}

TEST_F(GlWindow, NoFrameBeginsDuringAModeChange) {
  ASSERT_NE(open(320, 240, 24), nullptr);
  frame_now();
  win->mode_change = 1;
  EXPECT_EQ(velk_gl_begin_frame(win), nullptr);
  EXPECT_TRUE(lock_free_elsewhere());
  win->mode_change = 0;
  EXPECT_EQ(frame_now().width, 320);
}

TEST_F(GlWindow, SwitchesBetweenWindowedAndFullscreen) {
  int desktop_w, desktop_h;
  ASSERT_NE(open(320, 240, 24), nullptr);
  ASSERT_EQ(velk_desktop_size(&desktop_w, &desktop_h), 1);

  // The switch waits for the window's next message processing.
  EXPECT_EQ(velk_window_set_mode(win, 320, 240, VELK_OPEN_FULLSCREEN), 1);
  EXPECT_FALSE(win->flags & VELK_WINDOW_FULLSCREEN);
  pump();
  EXPECT_TRUE(win->flags & VELK_WINDOW_FULLSCREEN);
  EXPECT_FALSE(win->mode_change);
  // The smallest listed mode that holds the size; on a display with one mode that is it.
  EXPECT_GE(win->fullscreen_width, 320);
  EXPECT_GE(win->fullscreen_height, 240);
  EXPECT_LE(win->fullscreen_width, desktop_w);
  VelkFrame f = frame_now();
  EXPECT_EQ(f.width, win->fullscreen_width);
  EXPECT_EQ(f.height, win->fullscreen_height);
  int x = -1, y = -1;
  host_window_position(velk_window_native_handle(win), &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  // Windowed with no size: as large as the desktop.
  velk_window_set_mode(win, 0, 0, 0);
  pump();
  EXPECT_FALSE(win->flags & VELK_WINDOW_FULLSCREEN);
  f = frame_now();
  EXPECT_EQ(f.width, desktop_w);
  EXPECT_EQ(f.height, desktop_h);

  velk_window_set_mode(win, 300, 200, 0);
  pump();
  f = frame_now();
  EXPECT_EQ(f.width, 300);
  EXPECT_EQ(f.height, 200);
}

TEST_F(GlWindow, OpensFullscreenOverTheWholeDisplay) {
  ASSERT_NE(open(640, 480, 24 | VELK_OPEN_FULLSCREEN), nullptr);
  EXPECT_TRUE(win->flags & VELK_WINDOW_FULLSCREEN);
  EXPECT_GE(win->fullscreen_width, 640);
  EXPECT_GE(win->fullscreen_height, 480);
  VelkFrame f = frame_now();
  EXPECT_EQ(f.width, win->fullscreen_width);
  EXPECT_EQ(f.height, win->fullscreen_height);
  int x = -1, y = -1;
  host_window_position(velk_window_native_handle(win), &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(GlWindow, FatalPathClosesTheOpenWindow) {
  ASSERT_NE(open(320, 240, 24), nullptr);
  ASSERT_NE(gl_wait_frame(win), nullptr);  // even in the middle of a frame
  size_t mark = log_mark();
  velk_close_devices();
  win = nullptr;
  EXPECT_EQ(velk_gl_window(), nullptr);
  EXPECT_TRUE(log_has_in_order(log_since(mark), {"Deleting OpenGL context\n", "Window shutdown complete\n"}));
  mark = log_mark();
  velk_close_devices();  // nothing left to close
  EXPECT_EQ(log_since(mark), "");
}

TEST_F(GlWindow, FindsOpenGlEntryPointsByName) {
  ASSERT_NE(open(160, 120, 24), nullptr);
  EXPECT_NE(velk_gl_proc_address("glGenBuffers"), nullptr);
  EXPECT_NE(velk_gl_proc_address("glActiveTexture"), nullptr);
}

}  // namespace
