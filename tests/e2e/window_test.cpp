// The game opens its window: on a display of its own it shows "Dorvane" cleared to the
// start-up colour, and it ends with status 0 on SIGTERM; without a display it ends with 1.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/velk.h"
#include "support/child_process.h"
#include "support/log_capture.h"
#include "support/private_display.h"

namespace {

// A temporary folder for the game's log and user data, removed afterwards.
class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/dorvane-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    log_path = dir + "/log.txt";
  }
  void TearDown() override {
    if (display.server.pid > 0) display_stop(&display);
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  ChildProcess start(const std::vector<std::string>& set, const std::vector<std::string>& unset) {
    std::vector<std::string> env = {"VELK_LOGFILE=" + log_path, "XDG_DATA_HOME=" + dir + "/data",
                                    "SDL_AUDIODRIVER=dummy", "DORVANE_NO_MESSAGE_BOX=1"};
    env.insert(env.end(), set.begin(), set.end());
    return child_start({DORVANE_GAME_PATH}, env, unset);
  }

  std::string log() {
    std::ifstream in(log_path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir, log_path;
  PrivateDisplay display;
};

TEST_F(GameRun, ShowsItsWindowInTheClearColourAndEndsCleanlyOnSigterm) {
  ASSERT_TRUE(display_start(&display, "1024x768x24"));
  ChildProcess game = start({"DISPLAY=" + display.name}, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_GT(game.pid, 0);

  // Wait (with a generous deadline: sanitizer builds are slow) for the window and for a
  // frame of the loop to reach the screen.
  unsigned long window = 0;
  uint8_t rgb[3] = {};
  int width = 0, height = 0;
  bool cleared = false;
  for (int i = 0; i < 1500 && !cleared; i++) {
    if (!window) window = display_find_window(display, "Dorvane");
    if (window && display_window_pixel(display, window, 320, 240, rgb, &width, &height))
      cleared = std::abs(rgb[0] - 50) <= 3 && std::abs(rgb[1] - 153) <= 3 && std::abs(rgb[2] - 204) <= 3;
    if (!cleared) velk_sleep(0, 20000);
  }
  EXPECT_NE(window, 0u) << log();
  EXPECT_TRUE(cleared) << "centre pixel " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]) << "\n"
                       << log();
  // A first run opens in "Default Fullscreen": the whole of the display.
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);

  child_signal(game, SIGTERM);
  EXPECT_EQ(child_wait(&game, 60), 0) << log();
  EXPECT_TRUE(log_has_in_order(log(), {"Creating window\n", "Creating OpenGL context\n", "Deallocating bikes\n",
                                       "Finished deallocating bikes\n", "Deleting OpenGL context\n",
                                       "Destroying window\n", "Window shutdown complete\n"}));
}

TEST_F(GameRun, EndsWithStatusOneWithoutADisplay) {
  ChildProcess game = start({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_GT(game.pid, 0);
  EXPECT_EQ(child_wait(&game, 60), 1);
  std::string text = log();
  EXPECT_NE(text.find("Can't open a display"), std::string::npos) << text;
  EXPECT_EQ(text.find("Creating OpenGL context"), std::string::npos) << text;
}

}  // namespace
