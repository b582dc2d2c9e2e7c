// The game's first frame on its built-in data: with "--debug" the log names the driver
// and every HUD picture opened.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/game_process.h"

namespace {

TEST(GlStartup, DebugLogNamesTheDriverAndFindsTheHudPictures) {
  GameRun run;
  ASSERT_TRUE(run.start({"--debug"}));
  // The first frame runs to its end even when the signal comes during it: everything it
  // logs is in the log before the shutdown's lines.
  bool probed = false;
  for (int i = 0; i < 1200 && !probed; i++) {
    ASSERT_TRUE(run.running()) << "the game ended early: " << run.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const std::string& e : run.log_entries()) probed = probed || e.rfind("GL_EXTENSIONS: ", 0) == 0;
  }
  ASSERT_TRUE(probed) << run.output();
  EXPECT_EQ(run.stop(SIGTERM, 30.0), 0);
  int gl_lines = 0;
  for (const std::string& e : run.log_entries()) {
    for (const char* prefix : {"GL_VENDOR: ", "GL_RENDERER: ", "GL_VERSION: ", "GL_EXTENSIONS: "})
      if (e.rfind(prefix, 0) == 0 && e.size() > std::string(prefix).size() + 1) gl_lines++;
    EXPECT_EQ(e.find("Can't open texture"), std::string::npos) << e;
    EXPECT_EQ(e.find("Non power of 2"), std::string::npos) << e;
  }
  EXPECT_EQ(gl_lines, 4);
  EXPECT_TRUE(run.log_has("Deallocating bikes"));
}

}  // namespace
