/*
 * Monotonic time, sleeping and yielding, done directly with POSIX calls.
 */
#include "platform/host/host.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sched.h>

int64_t host_time_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void host_sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // A signal cuts the sleep short with the remainder left in ts, so each retry sleeps only what is
  // left.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void host_yield() { sched_yield(); }
