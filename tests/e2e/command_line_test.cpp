#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/game_process.h"

namespace {

// A command-line error ends the run at once: status 1, its message, no shutdown (the
// log never reaches its shutdown lines) and no file written to the user folder.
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
    GameRun run;
    ASSERT_TRUE(run.start(c.args));
    EXPECT_EQ(run.wait_exit(20.0), 1);
    EXPECT_NE(run.output().find(c.message), std::string::npos) << run.output();
    // The data check has made the user folder; nothing may be written into it.
    for (auto& entry : std::filesystem::recursive_directory_iterator(run.data_home))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    EXPECT_FALSE(run.log_has("Deallocating bikes"));
  }
}

}  // namespace
