#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/run_game.h"

namespace {

// A command-line error ends the run at once: status 1, its message, no shutdown (the
// log never reaches its shutdown lines) and nothing written to the user folder.
TEST(CommandLineE2E, ErrorsEndWithStatusOneAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--bogus"}, "bad option '--bogus'\n"},
      {{"a.qvdemo", "b.qvdemo"}, "Too many files!\n"},
      {{"--erode", "abc"}, "Bad arg for --erode\n"},
      {{"--fugly=1"}, "bad option '--fugly=1'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir home;
    TempDir logs;
    ASSERT_FALSE(home.path.empty());
    std::string log = logs.path + "/log.txt";
    GameRun run = run_game(c.args, {"XDG_DATA_HOME=" + home.path, "VELK_LOGFILE=" + log,
                                    "DORVANE_NO_MESSAGE_BOX=1", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(home.path));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("Deallocating bikes"), std::string::npos) << text.str();
  }
}

}  // namespace
