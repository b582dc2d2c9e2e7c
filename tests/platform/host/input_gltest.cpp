// Input through a real X server: keys and clicks sent with xdotool arrive as the game's
// codes, the system's key names are SDL's, and the cursor axes follow the pointer. Each
// test has an Xvfb of its own, so no other test's window takes the focus or the pointer.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "platform/velk.h"
#include "support/gl_harness.h"
#include "support/log_capture.h"
#include "support/private_display.h"
#include "support/temp_folder.h"

namespace {

struct Ev {
  int code, pressed;
  bool operator==(const Ev&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Ev& e) {
  return out << "{0x" << std::hex << e.code << std::dec << ", " << e.pressed << "}";
}
using Evs = std::vector<Ev>;

class InputOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    log_capture_start();
    GL_REQUIRE_DISPLAY();
    ASSERT_TRUE(display_start(&display, "800x600x24"));
    display_env.emplace("DISPLAY", display.name.c_str());
    mark = log_mark();
    win = velk_gl_open(gl_unique_title("input").c_str(), 320, 240, 24, 0, 16, 0, 0);
    ASSERT_NE(win, nullptr);
    VelkFrame* f = gl_wait_frame(win);
    ASSERT_NE(f, nullptr);
    velk_gl_end_frame(win);
    xid = host_window_system_id(win->native);
    ASSERT_NE(xid, 0u);
  }
  void TearDown() override {
    velk_gl_close(win);
    display_env.reset();
    if (display.server.pid > 0) display_stop(&display);
  }

  // Sends the keys or clicks, then collects events until `count` have come (or ~5 s).
  Evs events_after(const std::string& args, size_t count) {
    EXPECT_TRUE(gl_xdotool(args)) << args;
    Evs got;
    int code, pressed;
    for (int i = 0; i < 500 && got.size() < count; i++) {
      while (velk_event_get(win, &code, &pressed)) got.push_back({code, pressed});
      if (got.size() < count) velk_sleep(0, 10000);
    }
    velk_sleep(0, 50000);  // and nothing more
    while (velk_event_get(win, &code, &pressed)) got.push_back({code, pressed});
    return got;
  }

  void focus() {
    ASSERT_TRUE(gl_xdotool("windowfocus --sync " + std::to_string(xid)));
    events_after("sleep 0.05", 0);  // the focus change reaches SDL
  }

  PrivateDisplay display;
  std::optional<ScopedEnv> display_env;
  size_t mark = 0;
  VelkWindow* win = nullptr;
  unsigned long xid = 0;
};

TEST_F(InputOnX, TypedKeysArriveAsKeyCodesAndCharacters) {
  focus();
  EXPECT_EQ(events_after("key a", 3), (Evs{{0x101e, 1}, {97, 1}, {0x101e, 0}}));
  EXPECT_EQ(events_after("keydown Shift_L key a keyup Shift_L", 5),
            (Evs{{0x102a, 1}, {0x101e, 1}, {'A', 1}, {0x101e, 0}, {0x102a, 0}}));
  EXPECT_EQ(events_after("key BackSpace", 3), (Evs{{0x100e, 1}, {8, 1}, {0x100e, 0}}));
  EXPECT_EQ(events_after("key Right", 2), (Evs{{0x114d, 1}, {0x114d, 0}}));
  EXPECT_EQ(events_after("key KP_Enter", 3), (Evs{{0x111c, 1}, {13, 1}, {0x111c, 0}}));
  EXPECT_EQ(events_after("key Delete", 3), (Evs{{0x1153, 1}, {127, 1}, {0x1153, 0}}));
  EXPECT_EQ(events_after("key KP_Divide", 3), (Evs{{0x1135, 1}, {'/', 1}, {0x1135, 0}}));
  EXPECT_EQ(events_after("keydown Alt_L key a keyup Alt_L", 0), Evs{}) << "keys with Alt are system keys";
}

TEST_F(InputOnX, ClicksInTheWindowArriveAsMouseButtons) {
  focus();
  ASSERT_TRUE(gl_xdotool("mousemove --sync --window " + std::to_string(xid) + " 40 30"));
  EXPECT_EQ(events_after("click 1", 2), (Evs{{0x2000, 1}, {0x2000, 0}}));
  EXPECT_EQ(events_after("click 3", 2), (Evs{{0x2002, 1}, {0x2002, 0}}));
  EXPECT_EQ(events_after("click 2", 2), (Evs{{0x2001, 1}, {0x2001, 0}}));
}

TEST_F(InputOnX, CursorAxesFollowThePointer) {
  VelkAxis* x = velk_axis_open(win, "cursor-x");
  VelkAxis* y = velk_axis_open(win, "cursor-y");
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);

  // Moved by the window system: the axes read it at once, without a pump.
  ASSERT_TRUE(gl_xdotool("mousemove --sync --window " + std::to_string(xid) + " 50 60"));
  EXPECT_EQ(velk_axis_read(x), 50);
  EXPECT_EQ(velk_axis_read(y), 60);
  ASSERT_TRUE(gl_xdotool("mousemove --sync --window " + std::to_string(xid) + " 301 7"));
  EXPECT_EQ(velk_axis_read(x), 301);
  EXPECT_EQ(velk_axis_read(y), 7);

  // Warped by the program; and outside the client area the values go past its edges.
  SDL_WarpMouseInWindow(win->native->sdl, 12, 200);
  EXPECT_EQ(velk_axis_read(x), 12);
  EXPECT_EQ(velk_axis_read(y), 200);
  int wx, wy;
  host_window_position(win->native, &wx, &wy);
  if (wx > 0 && wy > 0) {
    ASSERT_TRUE(gl_xdotool("mousemove --sync 0 0"));
    EXPECT_EQ(velk_axis_read(x), -wx);
    EXPECT_EQ(velk_axis_read(y), -wy);
  }
  velk_axis_close(x);
  velk_axis_close(y);
}

TEST_F(InputOnX, KeyNamesAreTheSystemsOnceTheWindowIsOpen) {
  struct Case {
    int code;
    const char* name;
  };
  // SDL's names on the server's US layout; its own where the built-in table differs.
  const Case cases[] = {{0x101e, "A"},      {0x1039, "Space"},   {0x101c, "Return"},      {0x1001, "Escape"},
                        {0x111c, "Keypad Enter"}, {0x111d, "Right Ctrl"}, {0x1149, "PageUp"}};
  for (const Case& c : cases) EXPECT_STREQ(velk_name_from_code(win, c.code), c.name);
  int code = 0;
  EXPECT_EQ(velk_code_from_name(win, &code, "Return"), 1);
  EXPECT_EQ(code, 0x101c);
  EXPECT_EQ(velk_code_from_name(win, &code, "Enter"), 1);
  EXPECT_EQ(code, 0x101c);
  EXPECT_EQ(velk_code_from_name(win, &code, "page up"), 1);
  EXPECT_EQ(code, 0x1149);

  // The window's input was set up in its opening, and is taken down in its closing.
  EXPECT_TRUE(log_has_in_order(log_since(mark), {"Creating window\n", "DirectInput roll call...\n",
                                                 "End of DirectInput roll call\n"}));
  size_t close_mark = log_mark();
  velk_gl_close(win);
  win = nullptr;
  EXPECT_TRUE(log_has_in_order(log_since(close_mark), {"Closing input devices\n", "Destroying window\n"}));
}

}  // namespace
