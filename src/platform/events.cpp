/*
 * Keeps input events in a ring sorted by time stamp and hands them out oldest first. The
 * velk_queue functions work on the bare ring and take no lock, so their callers must hold the
 * window's queue_mutex. The three velk_event getters share get(), which pumps the window, tries
 * the queue, and polls the devices for a second try only if nothing was found.
 */
#include "platform/host/host.h"
#include "platform/velk.h"

namespace {

constexpr uint32_t RELEASE_BIT = 0x80000000u;

int slot(const VelkEventQueue* q, int i) { return (q->head + i) % VELK_QUEUE_SIZE; }

// Takes the oldest event, under the queue mutex; limit null means whatever its time.
int take(VelkWindow* win, int* code, int* pressed, int* sec, int* usec, const int* limit) {
  // Held just for the pop: note_button in dinput.cpp takes the same mutex when a poll finds a
  // change.
  std::lock_guard lock(win->queue_mutex);
  if (limit) return velk_queue_pop_before(&win->queue, code, pressed, limit[0], limit[1]);
  int s, u;
  return velk_queue_pop(&win->queue, code, pressed, sec ? sec : &s, usec ? usec : &u);
}

int get(VelkWindow* win, int* code, int* pressed, int* sec, int* usec, const int* limit) {
  if (!win) return 0;
  velk_window_pump(win);
  if (take(win, code, pressed, sec, usec, limit)) return 1;
  // Nothing waiting: the polled devices may have button changes (with their own stamps).
  velk_devices_poll(win->devices);
  return take(win, code, pressed, sec, usec, limit);
}

}  // namespace

// Insertion from the newest end. With stamps 10, 20, 30 waiting, a new 20 moves 30 up one slot and
// lands behind the old 20, so equal stamps keep their order of arrival.
void velk_queue_insert(VelkEventQueue* q, int32_t code, int pressed, int sec, int usec) {
  if (q->count >= VELK_QUEUE_SIZE) return;  // full: the new event is lost
  // Walk back from the newest entry past every entry stamped later than this one.
  int i = q->count;
  while (i > 0) {
    int prev = slot(q, i - 1);
    if (velk_time_not_later(q->seconds[prev], q->microseconds[prev], sec, usec)) break;
    int to = slot(q, i);
    q->codes[to] = q->codes[prev];
    q->seconds[to] = q->seconds[prev];
    q->microseconds[to] = q->microseconds[prev];
    i--;
  }
  int at = slot(q, i);
  // The top bit marks a release and is masked off by the pop, so a code must not use it itself.
  q->codes[at] = uint32_t(code) | (pressed ? 0 : RELEASE_BIT);
  q->seconds[at] = sec;
  q->microseconds[at] = usec;
  q->count++;
}

void velk_queue_push_now(VelkEventQueue* q, int32_t code, int pressed) {
  int sec, usec;
  velk_time(&sec, &usec);
  velk_queue_insert(q, code, pressed, sec, usec);
}

int velk_queue_pop(VelkEventQueue* q, int* code, int* pressed, int* sec, int* usec) {
  if (q->count <= 0) return 0;
  uint32_t c = q->codes[q->head];
  *code = int32_t(c & ~RELEASE_BIT);
  *pressed = (c & RELEASE_BIT) ? 0 : 1;
  *sec = q->seconds[q->head];
  *usec = q->microseconds[q->head];
  q->head = (q->head + 1) % VELK_QUEUE_SIZE;
  q->count--;
  return 1;
}

int velk_queue_pop_before(VelkEventQueue* q, int* code, int* pressed, int sec, int usec) {
  if (q->count <= 0) return 0;
  // The ring is sorted, so if the head is past the limit, everything behind it is too.
  if (!velk_time_not_later(q->seconds[q->head], q->microseconds[q->head], sec, usec)) return 0;
  int s, u;
  return velk_queue_pop(q, code, pressed, &s, &u);
}

int velk_event_get_before(VelkWindow* win, int* code, int* pressed, int sec, int usec) {
  int limit[2] = {sec, usec};
  return get(win, code, pressed, nullptr, nullptr, limit);
}

int velk_event_get_timed(VelkWindow* win, int* code, int* pressed, int* sec, int* usec) {
  return get(win, code, pressed, sec, usec, nullptr);
}

int velk_event_get(VelkWindow* win, int* code, int* pressed) {
  return get(win, code, pressed, nullptr, nullptr, nullptr);
}
