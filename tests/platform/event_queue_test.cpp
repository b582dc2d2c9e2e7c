// The event ring: time order, the 256-entry limit, the time-limited take, and the get
// calls on a window record without a native window (nothing to pump).
#include <vector>

#include <gtest/gtest.h>

#include "platform/velk.h"

namespace {

struct Ev {
  int code, pressed, sec, usec;
};

// Pops until the queue reports nothing left, so the queue is empty afterwards and the result is in
// delivery order.
std::vector<Ev> drain(VelkEventQueue* q) {
  std::vector<Ev> out;
  Ev e;
  while (velk_queue_pop(q, &e.code, &e.pressed, &e.sec, &e.usec)) out.push_back(e);
  return out;
}

std::vector<int> codes_of(const std::vector<Ev>& events) {
  std::vector<int> codes;
  for (const Ev& e : events) codes.push_back(e.code);
  return codes;
}

TEST(EventQueue, DeliversInTimeOrderAndKeepsArrivalOrderForEqualTimes) {
  struct Case {
    const char* what;
    std::vector<Ev> inserted;
    std::vector<int> expected_codes;
  };
  // In the case with an equal entry that is not the newest, code 3 at (1, 0) goes behind code 1,
  // which has the same time, but ahead of code 2 at (3, 0), giving 1, 3, 2.
  const Case cases[] = {
      {"already in order", {{1, 1, 1, 0}, {2, 1, 1, 1000}, {3, 1, 2, 0}}, {1, 2, 3}},
      {"a device event stamped earlier goes first", {{0x1010, 1, 5, 2000}, {0x10000, 1, 5, 1000}}, {0x10000, 0x1010}},
      {"earlier than everything becomes the head", {{1, 1, 3, 0}, {2, 1, 4, 0}, {3, 1, 2, 999000}}, {3, 1, 2}},
      {"equal times keep arrival order", {{7, 1, 1, 5000}, {8, 0, 1, 5000}, {9, 1, 1, 5000}}, {7, 8, 9}},
      {"equal to an entry that is not the newest",
       {{1, 1, 1, 0}, {2, 1, 3, 0}, {3, 1, 1, 0}},
       {1, 3, 2}},
      {"seconds count before microseconds", {{1, 1, 2, 0}, {2, 1, 1, 999000}}, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A zeroed queue is a valid empty one, and each case needs its own so that no entries carry
    // over.
    VelkEventQueue q{};
    for (const Ev& e : c.inserted) velk_queue_insert(&q, e.code, e.pressed, e.sec, e.usec);
    EXPECT_EQ(codes_of(drain(&q)), c.expected_codes);
  }
}

TEST(EventQueue, ReleasesComeBackAsReleasesWithTheirTimes) {
  VelkEventQueue q{};
  velk_queue_insert(&q, 0x111d, 0, 12, 345000);
  velk_queue_insert(&q, 0x2000, 1, 12, 346000);
  std::vector<Ev> out = drain(&q);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, 0x111d);
  EXPECT_EQ(out[0].pressed, 0);
  EXPECT_EQ(out[0].sec, 12);
  EXPECT_EQ(out[0].usec, 345000);
  EXPECT_EQ(out[1].pressed, 1);
}

TEST(EventQueue, HoldsExactly256AndDropsTheNext) {
  VelkEventQueue q{};
  q.head = 200;  // the ring wraps while it fills
  // Starting at slot 200, the entries take slots 200 to 255 and then 0 to 199. Their times rise by
  // 1000 microseconds each, so they must come out in the order they went in.
  for (int i = 0; i < 256; i++) velk_queue_insert(&q, 1000 + i, 1, 1, i * 1000);
  EXPECT_EQ(q.count, 256);
  velk_queue_insert(&q, 1, 1, 0, 0);  // even one earlier than all is lost
  velk_queue_insert(&q, 2, 1, 9, 0);
  std::vector<Ev> out = drain(&q);
  ASSERT_EQ(out.size(), 256u);
  // Neither code 1 nor code 2 may appear: a full ring keeps what it has and refuses the newcomer,
  // whatever its time.
  for (int i = 0; i < 256; i++) EXPECT_EQ(out[i].code, 1000 + i);
  EXPECT_EQ(q.count, 0);
}

TEST(EventQueue, KeepsOrderAcrossTheWrap) {
  VelkEventQueue q{};
  int code, pressed, sec, usec;
  for (int i = 0; i < 250; i++) velk_queue_insert(&q, i, 1, 0, 0);
  for (int i = 0; i < 250; i++) velk_queue_pop(&q, &code, &pressed, &sec, &usec);
  // head is now 250: these straddle slot 255 / slot 0, inserted out of order.
  velk_queue_insert(&q, 30, 1, 3, 0);
  // With code 30 in slot 250, codes 40 to 44 fill slots 251 to 255 and 45 to 49 go on in slots 0
  // to 4. Code 20 is earlier than all of them and must still come out first.
  for (int i = 0; i < 10; i++) velk_queue_insert(&q, 40 + i, 1, 4, 0);
  velk_queue_insert(&q, 20, 1, 2, 0);
  std::vector<int> expected = {20, 30};
  for (int i = 0; i < 10; i++) expected.push_back(40 + i);
  EXPECT_EQ(codes_of(drain(&q)), expected);
}

TEST(EventQueue, PopBeforeTakesOnlyWhatIsNotLaterThanTheLimit) {
  struct Case {
    int limit_sec, limit_usec;
    int taken;
  };
  // The head event is at (6, 0).
  const Case cases[] = {{5, 999000, 0}, {6, 0, 1}, {6, 1000, 1}, {5, 1000000, 0}, {7, 0, 1}};
  // The limit is inclusive, so (6, 0) takes the head event. Seconds are compared first and
  // microseconds are not carried over: (5, 1000000) still counts as earlier than (6, 0).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit_sec << "." << c.limit_usec);
    VelkEventQueue q{};
    velk_queue_insert(&q, 42, 1, 6, 0);
    velk_queue_insert(&q, 43, 1, 8, 0);
    int code = -1, pressed = -1;
    EXPECT_EQ(velk_queue_pop_before(&q, &code, &pressed, c.limit_sec, c.limit_usec), c.taken);
    // A refused take leaves both entries in place, and a successful one removes only the head,
    // even if the limit would admit more.
    EXPECT_EQ(q.count, 2 - c.taken);
    if (c.taken) {
      EXPECT_EQ(code, 42);
    }
  }
  VelkEventQueue empty{};
  int code, pressed;
  // An empty ring gives 0 however late the limit is.
  EXPECT_EQ(velk_queue_pop_before(&empty, &code, &pressed, 1000, 0), 0);
}

TEST(EventQueue, GetCallsTakeFromTheWindowRing) {
  // The three get calls below share this one ring, so each success changes what the next call
  // sees. The order of the calls is part of the test.
  VelkWindow win{};
  velk_queue_insert(&win.queue, 0x2001, 1, 10, 0);
  velk_queue_insert(&win.queue, 0x2001, 0, 10, 500000);
  velk_queue_push_now(&win.queue, 97, 1);  // now is later than both

  int code, pressed, sec, usec;
  // The limit lies just before the first event at (10, 0), so nothing is taken and all three
  // entries stay.
  EXPECT_EQ(velk_event_get_before(&win, &code, &pressed, 9, 999000), 0);
  EXPECT_EQ(win.queue.count, 3);
  EXPECT_EQ(velk_event_get_before(&win, &code, &pressed, 10, 0), 1);
  EXPECT_EQ(code, 0x2001);
  EXPECT_EQ(pressed, 1);
  // Without a limit the head is taken whatever its time, and its stored time is handed back
  // unchanged.
  EXPECT_EQ(velk_event_get_timed(&win, &code, &pressed, &sec, &usec), 1);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(sec, 10);
  EXPECT_EQ(usec, 500000);
  EXPECT_EQ(velk_event_get(&win, &code, &pressed), 1);
  EXPECT_EQ(code, 97);
  EXPECT_EQ(velk_event_get(&win, &code, &pressed), 0);
  // A null window is accepted and reads as having no events.
  EXPECT_EQ(velk_event_get(nullptr, &code, &pressed), 0);
}

}  // namespace
