#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/velk.h"
#include "shell/shell.h"

namespace {

// A clock that only moves when told to, or when the loop sleeps.
struct ScriptedClock {
  double t = 1000.0;
  std::vector<double> sleeps;
};

double scripted_now(void* u) { return static_cast<ScriptedClock*>(u)->t; }
void scripted_sleep(void* u, double s) {
  auto c = static_cast<ScriptedClock*>(u);
  c->sleeps.push_back(s);
  c->t += s;
}

struct Stepper {
  static inline std::vector<double> times;
  static inline int lasts;
  static void step(FrameLoop*, double t, bool last) {
    times.push_back(t);
    lasts += last;
  }
};

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.clock = LoopClock{scripted_now, scripted_sleep, &clock};
    loop.last_time = clock.t;
    std::memset(frame_time_histogram, 0, sizeof frame_time_histogram);
    min_frame_time = 1.0;
    max_frame_time = 0;
    Stepper::times.clear();
    Stepper::lasts = 0;
  }
  // One frame that took `raw` seconds of wall-clock time; returns its step count.
  int frame(double raw) {
    clock.t += raw;
    double now;
    double dt = loop_frame_time(&loop, &now);
    loop.target_time += dt;
    loop.last_time = now;
    return loop_run_steps(&loop, now, Stepper::step);
  }
  ScriptedClock clock;
  FrameLoop loop;
};

TEST_F(FrameLoopTest, SlowFrameIsCappedAtSixteenSteps) {
  EXPECT_EQ(frame(1.0), 16);
  EXPECT_DOUBLE_EQ(loop.sim_time, 0.125);
  EXPECT_DOUBLE_EQ(max_frame_time, 0.125);
  EXPECT_EQ(frame_time_histogram[7], 1);
  // The steps' wall-clock times end on now and are STEP apart.
  ASSERT_EQ(Stepper::times.size(), 16u);
  EXPECT_DOUBLE_EQ(Stepper::times.back(), clock.t);
  EXPECT_DOUBLE_EQ(Stepper::times.back() - Stepper::times[0], 15 * STEP);
  EXPECT_EQ(Stepper::lasts, 1);
}

TEST_F(FrameLoopTest, FastFrameSleepsUpToOneStep) {
  EXPECT_EQ(frame(0.002), 1);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_NEAR(clock.sleeps[0], STEP - 0.002, 1e-9);
  EXPECT_EQ(frame_time_histogram[0], 1) << "the first measurement counts, not the slept one";
}

TEST_F(FrameLoopTest, FractionsCarryOver) {
  // 1.5 steps a frame: the half steps add up to whole ones on every second frame.
  std::vector<int> steps;
  for (int i = 0; i < 6; i++) steps.push_back(frame(1.5 * STEP));
  EXPECT_EQ(steps, (std::vector<int>{2, 1, 2, 1, 2, 1}));
  EXPECT_DOUBLE_EQ(loop.sim_time, 9 * STEP);
}

TEST_F(FrameLoopTest, LockFpsGivesExactFrameTimes) {
  loop.lock_fps = 30;
  int total = 0;
  for (int i = 0; i < 30; i++) total += frame(0.001);
  EXPECT_EQ(total, 128) << "30 frames at 30 fps are exactly one second of steps";
  EXPECT_NEAR(clock.sleeps[0], 1.0 / 30 - 0.001, 1e-12);
}

TEST_F(FrameLoopTest, WarpRunsHundredSteps) {
  loop.warp = 1;
  EXPECT_EQ(frame(0.5), 100);
}

TEST_F(FrameLoopTest, HistogramBuckets) {
  // Bucket k holds raw times below 2^k steps and not below 2^(k-1).
  struct {
    double raw_steps;
    int bucket;
  } cases[] = {{0.5, 0}, {1.0, 1}, {1.99, 1}, {2.0, 2}, {3.5, 2}, {4.0, 3},
               {8.0, 4}, {16.5, 5}, {32.0, 6}, {63.9, 6}, {64.0, 7}, {500, 7}};
  int expected[8] = {};
  for (auto& c : cases) {
    frame(c.raw_steps * STEP);
    expected[c.bucket]++;
  }
  for (int k = 0; k < 8; k++) EXPECT_EQ(frame_time_histogram[k], expected[k]) << "bucket " << k;
  EXPECT_DOUBLE_EQ(min_frame_time, STEP);
}

// Input within one frame: the steps see each event at their own time.
struct HeldKey {
  static inline int held;
  static inline std::vector<int> held_in_step;  // 1 when the key was down at the step's end
  static inline std::vector<int> events_in_step;
  static void dispatch(FrameLoop*, int code, int pressed) {
    if (code == 0x1039) held = pressed;
    events_in_step.back()++;
  }
  static void step(FrameLoop* loop, double t, bool last) {
    events_in_step.push_back(0);
    loop_take_events(loop, t, last, dispatch);
    held_in_step.push_back(held);
  }
};

TEST_F(FrameLoopTest, KeyPressedAndReleasedInOneFrameIsSeenByTheStepsBetween) {
  VelkWindow win{};
  loop.window = &win;
  HeldKey::held = 0;
  HeldKey::held_in_step.clear();
  HeldKey::events_in_step.clear();
  // The frame runs from 1000.000 to 1000.0625: eight steps, at 7.8125 ms apart.
  velk_queue_insert(&win.queue, 0x1039, 1, 1000, 10000);
  velk_queue_insert(&win.queue, 0x1039, 0, 1000, 30000);
  velk_queue_insert(&win.queue, 97, 1, 1000, 70000);  // after the frame's time: the last step takes it

  clock.t += 0.0625;
  double now;
  loop.target_time += loop_frame_time(&loop, &now);
  EXPECT_EQ(loop_run_steps(&loop, now, HeldKey::step), 8);
  // Steps at 15.6 and 23.4 ms lie between the press (10 ms) and the release (30 ms).
  EXPECT_EQ(HeldKey::held_in_step, (std::vector<int>{0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(HeldKey::events_in_step, (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(win.queue.count, 0);
}

// A device whose two axes read fixed values.
int32_t fixed_read(VelkDevice*, int axis) { return axis == 0 ? 17 : -23; }
int one(VelkDevice*) { return 1; }
void nothing(VelkDevice*) {}
constexpr VelkDeviceOps FIXED_OPS = {one, one, nothing, fixed_read, nothing, nothing};

TEST_F(FrameLoopTest, PointerIsReadFromItsAxesAndZeroWithout) {
  cursor_x = cursor_y = 99;
  loop_read_pointer(&loop);
  EXPECT_EQ(cursor_x, 0);
  EXPECT_EQ(cursor_y, 0);

  VelkWindow win{};
  VelkDevice pointer{};
  pointer.name = velk_intern("pointer");
  pointer.axis_count = 2;
  pointer.ops = &FIXED_OPS;
  velk_device_add(&win, &pointer);
  loop.cursor_axis_x = velk_axis_open(&win, "pointer.axis[0]");
  loop.cursor_axis_y = velk_axis_open(&win, "pointer.axis[1]");
  loop_read_pointer(&loop);
  EXPECT_EQ(cursor_x, 17);
  EXPECT_EQ(cursor_y, -23);
  velk_axis_close(loop.cursor_axis_x);
  velk_axis_close(loop.cursor_axis_y);
  win.devices = nullptr;
}

}  // namespace
