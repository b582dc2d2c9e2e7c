// The host layer's message pump with SDL's own events: the close button and private
// requests. (The host layer's tests may speak SDL; nothing else does.)
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/velk.h"
#include "support/gl_harness.h"
#include "support/log_capture.h"

namespace {

class HostEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    log_capture_start();
    GL_REQUIRE_DISPLAY();
    title = gl_unique_title("events");
    win = velk_gl_open(title.c_str(), 160, 120, 24, 0, 16, 0, 0);
    ASSERT_NE(win, nullptr);
  }
  void TearDown() override { velk_gl_close(win); }

  // What SDL delivers when the user presses the window's close button.
  void press_close_button() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }

  std::string title;
  VelkWindow* win = nullptr;
};

TEST_F(HostEvents, CloseButtonGivesOneCloseEventAndKeepsTheWindow) {
  int code, pressed;
  while (velk_event_get(win, &code, &pressed)) {
  }
  int before_sec, before_usec;
  velk_time(&before_sec, &before_usec);
  press_close_button();

  int sec, usec;
  ASSERT_EQ(velk_event_get_timed(win, &code, &pressed, &sec, &usec), 1);
  EXPECT_EQ(code, VELK_CODE_CLOSE);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(velk_time_not_later(before_sec, before_usec, sec, usec));
  EXPECT_EQ(velk_event_get(win, &code, &pressed), 0) << "code " << code;

  EXPECT_FALSE(win->close_flag);
  VelkFrame* f = gl_wait_frame(win);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(velk_gl_end_frame(win), 1);
}

TEST_F(HostEvents, ClosingWindowQueuesNothingMore) {
  win->close_flag = 1;
  press_close_button();
  int code, pressed;
  EXPECT_EQ(velk_event_get(win, &code, &pressed), 0);
}

}  // namespace
