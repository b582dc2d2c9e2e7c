/*
 * Brackets velk_sleep between velk_time readings joined into milliseconds, and checks
 * velk_time_not_later on equal, earlier and later time pairs.
 */
#include <gtest/gtest.h>

#include "platform/velk.h"

namespace {

long long ms_now() {
  int s, u;
  velk_time(&s, &u);
  // Times come in whole milliseconds, so the division below drops nothing.
  EXPECT_EQ(u % 1000, 0);
  EXPECT_GE(u, 0);
  EXPECT_LT(u, 1000000);
  return (long long)s * 1000 + u / 1000;
}

TEST(Clock, SleepWaitsAtLeastTheDuration) {
  struct {
    int sec, usec;
    long long at_least_ms;
  } cases[] = {{0, 0, 0}, {0, 1500, 1}, {0, 20000, 20}, {0, 999999, 999}};
  for (auto& c : cases) {
    long long before = ms_now();
    velk_sleep(c.sec, c.usec);
    EXPECT_GE(ms_now() - before, c.at_least_ms) << c.usec << " us";
  }
}

TEST(Clock, TimeOrder) {
  // Equal times count as not later.
  EXPECT_TRUE(velk_time_not_later(1, 5000, 1, 5000));
  EXPECT_TRUE(velk_time_not_later(1, 999000, 2, 0));
  EXPECT_FALSE(velk_time_not_later(2, 0, 1, 999000));
  EXPECT_FALSE(velk_time_not_later(1, 6000, 1, 5000));
}

}  // namespace
