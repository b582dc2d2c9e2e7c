#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

}  // namespace
