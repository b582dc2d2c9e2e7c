// The real game finds its built-in data beside the program, names its log in the user
// folder, and refuses to start without its data.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

TEST(StartupDataTest, MissingDataShowsTheMessageAndFails) {
  GameRun run;
  run.set_logfile = false;
  std::filesystem::create_directories(run.dir / "empty");
  ASSERT_TRUE(run.start({}, {"QV_HOME=" + (run.dir / "empty").string()}));
  EXPECT_EQ(run.wait_exit(20.0), 1);
  EXPECT_NE(run.output().find("Problem starting Dorvane"), std::string::npos) << run.output();
  EXPECT_NE(run.output().find("Can't find game data"), std::string::npos) << run.output();
  // The user folder and the log exist before the data is checked.
  EXPECT_TRUE(std::filesystem::exists(run.data_home / "Dorvane/lastlog.txt"));
}

TEST(StartupDataTest, BuiltInDataStartsTheGameWithItsLogInTheUserFolder) {
  GameRun run;
  run.set_logfile = false;
  const std::string log_path = (run.data_home / "Dorvane/lastlog.txt").string();
  ASSERT_TRUE(run.start({}));
  // The game runs until told to stop; wait for its log to be named and written.
  std::string log;
  for (int i = 0; i < 1200 && log.find("VELK 0.31\n") == std::string::npos; i++) {
    ASSERT_TRUE(run.running()) << "the game ended early: " << run.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log = read_whole_file(log_path);
  }
  EXPECT_EQ(run.stop(SIGTERM, 20.0), 0);
  EXPECT_NE(log.find("Logfile \"" + log_path + "\" opened\n"), std::string::npos) << log;
  EXPECT_EQ(run.output().find("Can't find game data"), std::string::npos);
}

}  // namespace
