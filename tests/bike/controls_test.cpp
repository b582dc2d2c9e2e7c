/*
 * Checks the functions that feed a bike its inputs and setup: limits on their values, what a crash
 * blocks, gear shifting, the option bits and the setup derived from the model. make_bike builds a
 * bike without the rest of the game, and the tests then call setters and read the fields back.
 * Tables of function and member pointers run one set of checks over many setters, so a new setter
 * is mostly a new row. NaN and infinite inputs are included, since a clamp can easily let NaN
 * through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "bike/bike.h"

namespace {

// Has two uses: an input that must be clamped, and in the setter table a mark for a side without a
// limit.
constexpr float INF = std::numeric_limits<float>::infinity();

// A bike as assembly leaves it for the setters: its own copy of the model, default setup.
Bike make_bike(const char* name) {
  // Value initialisation zeroes the fields, so the crash timer, the gear and the last shift start
  // at 0 without being set.
  Bike bike{};
  const BikeSpec* model = bikespec_find(name);
  // The fatal ASSERT form cannot be used in a function that returns a value, hence the fallback to
  // the first model on the next line.
  EXPECT_NE(model, nullptr) << name;
  // Must come before bike_setup_defaults, whose spring rates, damping and final drive are derived
  // from this copy.
  bike.model = *(model ? model : bikespec_table[0]);
  bike.engine_inertia = bike.model.engine_inertia;
  bike_setup_defaults(&bike);
  return bike;
}

TEST(BikeControls, ModelNameAndClassComeFromTheBikesCopy) {
  Bike bike = make_bike("rs50kx");
  EXPECT_STREQ(bike_model_name(&bike), "rs50kx");
  EXPECT_STREQ(bike_engine_class(&bike), "50");
  // Edits the bike's copy only. An accessor that went back to the table would still return rs50kx.
  bike.model.name = "edited";
  EXPECT_STREQ(bike_model_name(&bike), "edited");
}

// Steering, the clutch and both brakes keep working during a crash; throttle, sit/dab, back up and
// lean are forced to 0.
TEST(BikeControls, InputSettersClampAndObeyTheCrashTimer) {
  struct Input {
    const char* name;
    void (*set)(Bike*, float);
    float BikeControls::*field;
    float lo, hi;
    bool zero_while_crashed;
  } inputs[] = {
      {"throttle", bike_set_throttle, &BikeControls::throttle, 0, 1, true},
      {"clutch", bike_set_clutch, &BikeControls::clutch, 0, 1, false},
      {"front brake", bike_set_front_brake, &BikeControls::front_brake, 0, 1, false},
      {"rear brake", bike_set_rear_brake, &BikeControls::rear_brake, 0, 1, false},
      {"steer", bike_set_steer, &BikeControls::steer, -1, 1, false},
      {"sit/dab", bike_set_dab, &BikeControls::sit_dab, 0, 1, true},
      {"back up", bike_set_back_up, &BikeControls::back_up, 0, 1, true},
      {"lean", bike_set_lean, &BikeControls::lean, -1, 1, true},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    // Only a positive timer counts as a crash: 0 and -3 must behave as normal riding.
    for (int timer : {0, -3, 1, 512}) {
      Bike bike = make_bike("crf450(2011)");
      bike.crash_timer = timer;
      // During a crash the result is 0 and not the lower limit, which makes a difference for lean,
      // whose range starts at -1.
      bool zero = in.zero_while_crashed && timer > 0;
      // The limits come from the row: -0.7 is kept by steer and lean but becomes 0 for the inputs
      // that run from 0 to 1. NaN lands on the lower limit, so a NaN steer gives -1.
      struct { float value, want; } cases[] = {
          {0.7f, 0.7f}, {-0.7f, std::max(-0.7f, in.lo)}, {1.5f, in.hi}, {in.lo - 5, in.lo},
          {INF, in.hi}, {-INF, in.lo}, {NAN, in.lo}, {in.hi, in.hi}, {in.lo, in.lo}};
      for (auto c : cases) {
        // A starting value that none of the cases expects, so a setter that returns without
        // storing is caught.
        bike.controls.*in.field = 0.25f;
        in.set(&bike, c.value);
        EXPECT_EQ(bike.controls.*in.field, zero ? 0.0f : c.want) << "timer " << timer << " value " << c.value;
      }
    }
  }
  Bike bike = make_bike("crf450(2011)");
  bike_set_throttle(&bike, 0.4f);
  bike_set_clutch(&bike, 0.6f);
  EXPECT_EQ(bike_get_throttle(&bike), 0.4f);
  EXPECT_EQ(bike_get_clutch(&bike), 0.6f);
}

TEST(BikeControls, StabilitySettersClampToTheirRangesAndStartAtTheirDefaults) {
  const float pi = std::numbers::pi_v<float>;
  struct Setter {
    const char* name;
    void (*set)(Bike*, float);
    float BikeStabilitySetup::*field;
    float lo, hi, def;  // -INF..INF: stored as given
  } setters[] = {
      {"leveling", bike_set_leveling, &BikeStabilitySetup::leveling, 0, 200, 20},
      {"roll damping", bike_set_roll_damping, &BikeStabilitySetup::roll_damping, 0, 200, 60},
      {"roll limit angle", bike_set_roll_limit_angle, &BikeStabilitySetup::roll_limit_angle, 0, pi, pi / 4},
      {"roll limit factor", bike_set_roll_limit_factor, &BikeStabilitySetup::roll_limit_factor, 0, 64, 10},
      {"steering damping", bike_set_steering_damping, &BikeStabilitySetup::steering_damping, 0, 100, 45},
      {"steering strength", bike_set_steering_strength, &BikeStabilitySetup::steering_strength, 0, 200, 75},
      {"max steering force", bike_set_max_steering_force, &BikeStabilitySetup::max_steering_force, 0, 1000, 400},
      {"direct steering", bike_set_direct_steering, &BikeStabilitySetup::direct_steering, 0, 1, 1},
      {"slow damping speed", bike_set_slow_damping_speed, &BikeStabilitySetup::slow_damping_speed, 0, 100, 0},
      {"slow damping factor", bike_set_slow_damping_factor, &BikeStabilitySetup::slow_damping_factor, 1, 10, 1},
      {"land damping falloff", bike_set_land_damping_falloff, &BikeStabilitySetup::land_damping_falloff, 0, 1, 0.25f},
      {"land damping factor", bike_set_land_damping_factor, &BikeStabilitySetup::land_damping_factor, 1, 3, 2},
      {"full lock speed", bike_set_full_lock_speed, &BikeStabilitySetup::full_lock_speed, 1, INF, 10},
      {"restricted lock speed", bike_set_restricted_lock_speed, &BikeStabilitySetup::restricted_lock_speed, 1, INF, 50},
      {"restricted lock angle", bike_set_restricted_lock_angle, &BikeStabilitySetup::restricted_lock_angle, -INF, INF,
       0.08726646f},
      {"auto clutch rpm", bike_set_auto_clutch_rpm, &BikeStabilitySetup::auto_clutch_rpm, 0, 5000, 5000},
      {"front brake torque", bike_set_front_brake_torque, &BikeStabilitySetup::front_brake_torque, 0, 500, 250},
      {"rear brake torque", bike_set_rear_brake_torque, &BikeStabilitySetup::rear_brake_torque, 0, 500, 250},
      {"max dab speed", bike_set_max_dab_speed, &BikeStabilitySetup::max_dab_speed, 7, 30, 30},
  };
  // The setup consists of floats, so its size gives the number of fields. A field added without a
  // row in the table stops the test here.
  ASSERT_EQ(sizeof setters / sizeof setters[0], sizeof(BikeStabilitySetup) / sizeof(float));
  // One bike goes through all rows. The default check at the top of a row therefore also notices
  // an earlier setter that wrote into this field.
  Bike bike = make_bike("yz125");
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.name);
    EXPECT_FLOAT_EQ(bike.stability.*s.field, s.def);
    // A value within the limits: the midpoint where both exist (100 for leveling), 3.5 above a
    // lone lower limit (4.5 for full lock speed), and -2.5 where there is none.
    float inside = s.lo > -INF ? (s.hi < INF ? (s.lo + s.hi) / 2 : s.lo + 3.5f) : -2.5f;
    s.set(&bike, inside);
    EXPECT_EQ(bike.stability.*s.field, inside);
    // Where no lower limit exists the base is 0, and the -1000 must be stored unchanged. The upper
    // side works likewise with 1e6.
    s.set(&bike, (s.lo > -INF ? s.lo : 0) - 1000);
    EXPECT_EQ(bike.stability.*s.field, s.lo > -INF ? s.lo : -1000.0f);
    s.set(&bike, (s.hi < INF ? s.hi : 0) + 1e6f);
    EXPECT_EQ(bike.stability.*s.field, s.hi < INF ? s.hi : 1e6f);
    // The restricted lock angle has no limits and stores what it is given, so it has no lower
    // limit for NaN to fall back on.
    if (s.lo > -INF) {
      s.set(&bike, NAN);
      EXPECT_EQ(bike.stability.*s.field, s.lo);
    }
    // Only its own field changes.
    Bike before = bike;
    // Compares the setup bytes before and after a second set. The setter's own field is put back
    // first, so a remaining difference means that it touched a neighbour.
    s.set(&bike, inside);
    bike.stability.*s.field = before.stability.*s.field;
    EXPECT_EQ(std::memcmp(&bike.stability, &before.stability, sizeof bike.stability), 0);
  }
  // The lower limit is 7 and not 0: 5 is raised to 7, and 40 is cut to 30.
  bike_set_max_dab_speed(&bike, 5);
  EXPECT_EQ(bike.stability.max_dab_speed, 7);
  bike_set_max_dab_speed(&bike, 40);
  EXPECT_EQ(bike.stability.max_dab_speed, 30);
}

// The value is not treated as true or false: only bit 0 counts, so 2 and -2 switch the option off
// while 3 and -1 switch it on.
TEST(BikeControls, OptionSettersStoreTheirLowBitAndKeepTheRest) {
  struct Option {
    const char* name;
    void (*set)(Bike*, int);
    int bit;
  } options[] = {
      {"front brake mode", bike_set_front_brake_mode, 3}, {"rear brake mode", bike_set_rear_brake_mode, 4},
      {"auto shift", bike_set_auto_shift, 5},             {"auto dab", bike_set_auto_dab, 6},
      {"arcade", bike_set_arcade, 7},
  };
  for (const Option& o : options) {
    SCOPED_TRACE(o.name);
    // Starting from no bits shows that a setter adds only its own, starting from 0xFF that it
    // clears only its own.
    for (int start : {0x00, 0xFF, int(BIKE_OPTIONS_DEFAULT)}) {
      struct { int value; bool set; } cases[] = {{1, true}, {0, false}, {2, false}, {3, true}, {-1, true}, {-2, false}};
      for (auto c : cases) {
        Bike bike = make_bike("crf450(2011)");
        bike.options = BikeOptions(start);
        o.set(&bike, c.value);
        // For the arcade option, bit 7, switching off from 0xFF leaves 0x7F.
        int want = c.set ? (start | (1 << o.bit)) : (start & ~(1 << o.bit));
        EXPECT_EQ(bike.options, want) << "start " << start << " value " << c.value;
      }
    }
  }
  // This option is two bits wide and keeps the value's low two bits: 7 gives 3, 4 gives 0, 6 gives
  // 2.
  struct { int value, mode; } wheelies[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {4, 0}, {6, 2}, {-1, 3}};
  for (auto w : wheelies) {
    for (int start : {0x00, 0xFF}) {
      Bike bike = make_bike("crf450(2011)");
      bike.options = BikeOptions(start);
      bike_set_stop_wheelies(&bike, w.value);
      // The mode sits in bits 1 and 2, mask 0x06: mode 0 from 0xFF leaves 0xF9, and mode 2 from 0
      // gives 0x04.
      EXPECT_EQ(bike.options, (start & ~0x06) | (w.mode << 1)) << "value " << w.value << " start " << start;
    }
  }
  Bike bike = make_bike("crf450(2011)");
  // 0x0D is binary 1101, so by default the two-bit wheelie field holds mode 2 and bit 3, the front
  // brake mode, is on.
  EXPECT_EQ(bike.options, 0x0D);
  EXPECT_EQ(bike.options, BIKE_OPTION_AIR_STEERING | BIKE_OPTION_STOPPIE_GUARD | BIKE_OPTION_FRONT_ANTILOCK);
}

// bike_shift gets the state of the shift input and compares it with last_shift, so holding the
// input moves one gear only. Going straight from 1 to -1 counts as a change and shifts down
// without a release between.
TEST(BikeControls, ShiftActsOncePerInputChange) {
  struct Step {
    int input;
    int gear, last;  // after the call
  };
  struct Case {
    const char* name;
    const char* model;
    int gear, last, crash_timer;
    std::vector<Step> steps;
  } cases[] = {
      {"up once while held", "crf450(2011)", 0, 0, 0, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
      {"up, release, up", "crf450(2011)", 0, 0, 0, {{1, 1, 1}, {0, 1, 0}, {1, 2, 1}}},
      {"up then straight down", "crf450(2011)", 2, 0, 0, {{1, 3, 1}, {-1, 2, -1}, {-1, 2, -1}}},
      {"below first gear", "crf450(2011)", 0, 0, 0, {{-1, 0, -1}, {0, 0, 0}, {-1, 0, -1}}},
      {"past fifth on five speeds", "crf450(2011)", 4, 0, 0, {{1, 4, 1}, {0, 4, 0}, {1, 4, 1}}},
      {"into sixth on six speeds", "kx125", 4, 0, 0, {{1, 5, 1}, {0, 5, 0}, {1, 5, 1}}},
      {"inputs outside -1..1 ignored", "crf450(2011)", 2, 0, 0, {{2, 2, 0}, {-2, 2, 0}, {99, 2, 0}, {1, 3, 1}}},
      {"nothing while crashed", "crf450(2011)", 2, 0, 1, {{1, 2, 0}, {-1, 2, 0}}},
      {"nothing at a fresh crash", "crf450(2011)", 2, -1, 512, {{0, 2, -1}, {1, 2, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bike for each case. The steps within a case share it, because each depends on the
    // last_shift left by the one before.
    Bike bike = make_bike(c.model);
    bike.controls.gear = c.gear;
    bike.controls.last_shift = c.last;
    bike.crash_timer = c.crash_timer;
    int i = 0;
    for (const Step& s : c.steps) {
      bike_shift(&bike, s.input);
      EXPECT_EQ(bike_get_gear(&bike), s.gear) << "step " << i;
      EXPECT_EQ(bike.controls.last_shift, s.last) << "step " << i;
      i++;
    }
  }
}

// Shifting up through the box on every model ends in its highest real gear and stays.
TEST(BikeControls, ShiftingUpEveryModelEndsInItsTopGear) {
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    Bike bike = make_bike((*it)->name);
    int top = 0;
    while (top + 1 < BIKE_GEARS && bike.model.gear_ratios[top + 1] > 0) top++;
    // Eight presses are more than the five shifts a six-speed box needs, so the extra ones test
    // that the top gear holds. Without the release in between only the first press would count.
    for (int k = 0; k < 8; k++) {
      bike_shift(&bike, 1);
      bike_shift(&bike, 0);
    }
    EXPECT_EQ(bike_get_gear(&bike), top) << (*it)->name;
    EXPECT_GT(bike.model.gear_ratios[bike_get_gear(&bike)], 0) << (*it)->name;
  }
}

// The arguments are changes to the model's tooth counts, and each sum is held to at least 3 teeth
// before dividing: 13 - 12 = 1 becomes 3, which gives 48 / 3 = 16. A NaN change also ends at 3.
TEST(BikeControls, SprocketsGiveTheFinalDriveWithAtLeastThreeTeeth) {
  Bike bike = make_bike("crf450(2011)");  // 13 / 48
  EXPECT_FLOAT_EQ(bike.final_drive, 48.0f / 13);
  struct { float front, rear, want; } cases[] = {
      {0, 0, 48.0f / 13}, {2, -2, 46.0f / 15}, {-12, 0, 48.0f / 3}, {-20, 0, 48.0f / 3},
      {0, -46, 3.0f / 13}, {0, -100, 3.0f / 13}, {NAN, 0, 48.0f / 3}, {-1, 2, 50.0f / 12}};
  for (auto c : cases) {
    // The cases run on one bike, so they also show that changes start from the model's counts and
    // do not add up from call to call.
    bike_set_sprockets(&bike, c.front, c.rear);
    EXPECT_FLOAT_EQ(bike.final_drive, c.want) << c.front << " " << c.rear;
  }
}

TEST(BikeControls, ForkShockAndRiderSetupClampTheirFactors) {
  Bike bike = make_bike("cr250(2007)");
  // The setters leave the model copy alone, so it can supply the expected values throughout the
  // test.
  const BikeSpec& s = bike.model;
  auto lerp = [](float lo, float hi, float x) { return lo + (hi - lo) * x; };

  // Defaults: bases, the middle of the spring and preload ranges, the first oil level.
  EXPECT_FLOAT_EQ(bike.fork_setup.compression_damping, s.fork_compression);
  EXPECT_FLOAT_EQ(bike.fork_setup.rebound_damping, s.fork_rebound);
  EXPECT_FLOAT_EQ(bike.fork_setup.spring_rate, (s.fork_spring_min + s.fork_spring_max) / 2);
  EXPECT_FLOAT_EQ(bike.fork_setup.preload, (s.fork_preload_min + s.fork_preload_max) / 2);
  // The oil level starts at the first end of its range, unlike the spring and preload, which start
  // in the middle.
  EXPECT_FLOAT_EQ(bike.fork_setup.oil_level, s.fork_oil_level_min);
  EXPECT_FLOAT_EQ(bike.shock_setup.compression_damping, s.shock_compression);
  EXPECT_FLOAT_EQ(bike.shock_setup.rebound_damping, s.shock_rebound);
  EXPECT_FLOAT_EQ(bike.shock_setup.spring_rate, (s.shock_spring_min + s.shock_spring_max) / 2);
  EXPECT_FLOAT_EQ(bike.shock_setup.preload, (s.shock_preload_min + s.shock_preload_max) / 2);
  for (float v : {bike.rider_setup.vertical_spring, bike.rider_setup.vertical_damping,
                  bike.rider_setup.fore_aft_spring, bike.rider_setup.fore_aft_damping})
    EXPECT_EQ(v, 0.5f);

  // Damping factors are held to 0 to 2 and multiply the model's base; range settings are held to 0
  // to 1 and interpolate. The second case asks for 3 and 1.5 and gets 2 and 1, and NaN gives 0 for
  // both.
  struct { float factor, damping_want, x, x_want; } cases[] = {
      {1.5f, 1.5f, 0.25f, 0.25f}, {3, 2, 1.5f, 1}, {-1, 0, -1, 0}, {NAN, 0, NAN, 0}, {2, 2, 1, 1}, {0, 0, 0, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.factor);
    bike_set_fork(&bike, c.factor, c.factor, c.x, c.x, c.x);
    EXPECT_FLOAT_EQ(bike.fork_setup.compression_damping, c.damping_want * s.fork_compression);
    EXPECT_FLOAT_EQ(bike.fork_setup.rebound_damping, c.damping_want * s.fork_rebound);
    EXPECT_FLOAT_EQ(bike.fork_setup.spring_rate, lerp(s.fork_spring_min, s.fork_spring_max, c.x_want));
    EXPECT_FLOAT_EQ(bike.fork_setup.preload, lerp(s.fork_preload_min, s.fork_preload_max, c.x_want));
    EXPECT_FLOAT_EQ(bike.fork_setup.oil_level, lerp(s.fork_oil_level_min, s.fork_oil_level_max, c.x_want));
    bike_set_shock(&bike, c.factor, c.factor, c.x, c.x);
    EXPECT_FLOAT_EQ(bike.shock_setup.compression_damping, c.damping_want * s.shock_compression);
    EXPECT_FLOAT_EQ(bike.shock_setup.rebound_damping, c.damping_want * s.shock_rebound);
    EXPECT_FLOAT_EQ(bike.shock_setup.spring_rate, lerp(s.shock_spring_min, s.shock_spring_max, c.x_want));
    EXPECT_FLOAT_EQ(bike.shock_setup.preload, lerp(s.shock_preload_min, s.shock_preload_max, c.x_want));
    // The second argument is the complement of the first, so swapped arguments show: with 0.25 the
    // vertical spring must be 0.25 and the fore-aft one 0.75. The damping call reverses the roles.
    bike_set_rider_springs(&bike, c.x, 1 - c.x_want);
    bike_set_rider_damping(&bike, 1 - c.x_want, c.x);
    EXPECT_EQ(bike.rider_setup.vertical_spring, c.x_want);
    EXPECT_EQ(bike.rider_setup.fore_aft_spring, 1 - c.x_want);
    EXPECT_EQ(bike.rider_setup.vertical_damping, 1 - c.x_want);
    EXPECT_EQ(bike.rider_setup.fore_aft_damping, c.x_want);
  }
  // The loop passes the complement within 0 to 1 only, so this call pushes both arguments past
  // their limits, in opposite directions.
  bike_set_rider_springs(&bike, 7, -7);
  EXPECT_EQ(bike.rider_setup.vertical_spring, 1);
  EXPECT_EQ(bike.rider_setup.fore_aft_spring, 0);
}

TEST(BikeControls, RpmReadsTheEngineSpeed) {
  Bike bike = make_bike("crf450(2011)");
  // The speed is in radians per second: 200 * pi is 100 turns a second, times 60 gives 6000 rpm.
  // The tolerance of 0.01 absorbs the float rounding of pi.
  bike.engine_speed = 2 * std::numbers::pi_v<float> * 100;  // 100 turns a second
  EXPECT_NEAR(bike_get_rpm(&bike), 6000, 0.01);
}

}  // namespace
