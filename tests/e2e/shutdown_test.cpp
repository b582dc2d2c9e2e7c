/*
 * Starts the game, gives it a second to run, sends SIGTERM and expects status 0 with both shutdown
 * lines in a log whose entries are all prefixed.
 */
#include <gtest/gtest.h>

#include "support/game_process.h"

namespace {

TEST(Shutdown, SigtermEndsWithNormalShutdownAndLog) {
  GameRun run;
  ASSERT_TRUE(run.start({}));
  run.wait_seconds(1.0);
  int status = run.stop(SIGTERM, 20.0);
  EXPECT_EQ(status, 0);
  auto log = run.log_entries();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(run.log_has("VELK 0.31"));
  EXPECT_TRUE(run.log_has("Deallocating bikes"));
  EXPECT_TRUE(run.log_has("Finished deallocating bikes"));
  EXPECT_TRUE(run.all_entries_prefixed());
}

}  // namespace
