/*
 * Splits the host's millisecond clock into seconds and microseconds, and sleeps until a target
 * stamp on that clock.
 */
#include "platform/host/host.h"
#include "platform/velk.h"

int velk_time(int* sec, int* usec) {
  int64_t m = host_time_ms();
  *sec = static_cast<int>(m / 1000);
  *usec = static_cast<int>(m % 1000) * 1000;
  return 1;
}

void velk_sleep(int sec, int usec) {
  int now_sec, now_usec;
  velk_time(&now_sec, &now_usec);
  int target_sec = now_sec + sec + (now_usec + usec) / 1000000;
  int target_usec = (now_usec + usec) % 1000000;
  int64_t m = int64_t(sec) * 1000 + usec / 1000;
  // Sleeps one millisecond short; the loop below yields through the rest, so an early wake-up
  // cannot end the wait.
  host_sleep_ms(m > 1 ? m - 1 : m);
  for (;;) {
    velk_time(&now_sec, &now_usec);
    if (velk_time_not_later(target_sec, target_usec, now_sec, now_usec)) return;
    host_yield();
  }
}
