/*
 * Checks the table of bike models: its order and look-up, its numbers, its part file names, the
 * fallback for unknown names and the displayed suspension figures. The first entry, crf450(2011),
 * is spelled out in full; later tests compare other entries with it, with their engine class or
 * with rules computed here. Loops walk bikespec_table up to its null end marker, which the first
 * test pins. Tests copy an entry before changing fields, so the table stays intact for the tests
 * that follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bike/bike.h"
#include "util/util.h"

namespace {

// An unknown name fails the test without stopping it; the first table entry then stands in, so
// callers can use the reference without a null check.
const BikeSpec& model(const char* name) {
  const BikeSpec* model = bikespec_find(name);
  EXPECT_NE(model, nullptr) << name;
  return model ? *model : *bikespec_table[0];
}

bool is_named(const BikeSpec* model, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::strcmp(model->name, n) == 0) return true;
  return false;
}

bool is_fifty(const BikeSpec* model) { return std::strcmp(model->engine_class, "50") == 0; }

// Counts the leading positive ratios, so the first zero or negative entry ends the box. The bound
// is tested before the read, which lets a full six-speed array stop at BIKE_GEARS. For
// crf450(2011) the sixth ratio is -1 and the result is 5.
int real_gears(const BikeSpec* model) {
  int n = 0;
  while (n < BIKE_GEARS && model->gear_ratios[n] > 0) n++;
  return n;
}

template <size_t N>
void expect_floats(const float (&got)[N], std::initializer_list<float> want, const char* what) {
  // Guards the got[i] reads below. A failed ASSERT returns from this helper only; the calling test
  // goes on with its next check.
  ASSERT_EQ(want.size(), N) << what;
  size_t i = 0;
  for (float w : want) {
    EXPECT_FLOAT_EQ(got[i], w) << what << "[" << i << "]";
    i++;
  }
}

TEST(BikeTable, HoldsTheModelsInMenuOrderWithTheirClasses) {
  // One name per index. The position is part of what is tested, so a model inserted or moved in
  // the table needs the same change here and in the runs below.
  const char* names[BIKESPEC_COUNT] = {
      "crf450(2011)", "kx450f(2011)", "rmz450(2011)", "yz450f(2011)", "450sxf(2011)",
      "350sxf(2011)", "250sx(2012)",  "cr250(2007)",  "kx250(2006)",  "rm250(2008)",
      "yz250(2012)",  "crf250(2009)", "kx250f(2009)", "rmz250(2009)", "yz250f(2009)",
      "crf250(2008)", "kx250f(2008)", "rmz250(2008)", "yz250f(2008)", "cr125",
      "kx125",        "rm125",        "yz125",        "125sx",        "crf250(2007)",
      "kx250f(2007)", "rmz250(2007)", "yz250f(2007)", "yz250f_se(2006)", "rs50cr",
      "rs50kx",       "rs50rm",       "rs50yz"};
  // Neighbouring entries of one class form a run. The class 250f appears twice because the 125
  // models stand between its newer and its 2007-and-older models; the counts 6 + 5 + 8 + 5 + 5 + 4
  // add up to the 33 names.
  struct Run {
    const char* engine_class;
    int count;
  } runs[] = {{"450f", 6}, {"250", 5}, {"250f", 8}, {"125", 5}, {"250f", 5}, {"50", 4}};
  ASSERT_EQ(bikespec_count(), BIKESPEC_COUNT);
  // The slot after the last model must be null, since the table loops in the other tests stop on
  // it and not on a count.
  EXPECT_EQ(bikespec_table[BIKESPEC_COUNT], nullptr);
  EXPECT_EQ(bikespec_at(-1), nullptr);
  EXPECT_EQ(bikespec_at(BIKESPEC_COUNT), nullptr);
  // Runs on across the runs, so it is the absolute table index: the first 125 model is reached at
  // 6 + 5 + 8 = 19.
  int i = 0;
  for (const Run& run : runs) {
    for (int k = 0; k < run.count; k++, i++) {
      const BikeSpec* model = bikespec_at(i);
      ASSERT_NE(model, nullptr);
      EXPECT_EQ(model, bikespec_table[i]);
      EXPECT_STREQ(model->name, names[i]);
      EXPECT_STREQ(model->engine_class, run.engine_class) << names[i];
      // Also proves that names are unique as far as look-up goes: an earlier entry with the same
      // name would be returned in place of this one.
      EXPECT_EQ(bikespec_find(names[i]), model);
    }
  }
  EXPECT_EQ(i, BIKESPEC_COUNT);
  // Look-up takes the exact, whole name: other letter case, a missing year, an empty text and null
  // give null, not the nearest model.
  EXPECT_EQ(bikespec_find("CRF450(2011)"), nullptr);
  EXPECT_EQ(bikespec_find("crf450"), nullptr);
  EXPECT_EQ(bikespec_find(""), nullptr);
  EXPECT_EQ(bikespec_find(nullptr), nullptr);
}

// Literal values for the model that the later tests use as their yardstick. A deliberate change to
// a shared value has to be made here too.
TEST(BikeTable, ReferenceModelInFull) {
  const BikeSpec& s = model("crf450(2011)");
  EXPECT_STREQ(s.engine_class, "450f");
  EXPECT_EQ(s.front_wheel, (BikeWheelSpec{{0, 1.09f, 1.11f}, 0.8333333f, 0.3333333f, 0.40625f, 0.5f, 0.15625f}));
  EXPECT_EQ(s.rear_wheel, (BikeWheelSpec{{0, 1.04f, 6}, 0.75f, 0.3333333f, 0.46875f, 0.5f, 0.3125f}));
  expect_floats(s.frame_position, {0, 1.98f, 3.6f}, "frame position");
  EXPECT_FLOAT_EQ(s.frame_mass, 4.735f);
  expect_floats(s.frame_box, {0.8333333f, 1.6666666f, 1.6666666f}, "frame box");
  expect_floats(s.fork_upper_position, {0, 2.9f, 2.16f}, "fork upper");
  expect_floats(s.swing_arm_position, {0, 1.34f, 4.99f}, "swing arm");
  expect_floats(s.swing_arm_pivot, {0, 1.58f, 4.17f}, "pivot");
  expect_floats(s.fork_lower_position, {0, 1.77f, 1.59f}, "fork lower");
  EXPECT_FLOAT_EQ(s.fork_leg_spacing, 0.8333333f);
  EXPECT_FLOAT_EQ(s.fork_length, 3);
  EXPECT_FLOAT_EQ(s.fork_mass, 0.703125f);
  EXPECT_FLOAT_EQ(s.fork_spring_min, 376.3026f);
  EXPECT_FLOAT_EQ(s.fork_spring_max, 913.8778f);
  EXPECT_FLOAT_EQ(s.fork_preload_min, 0);
  EXPECT_FLOAT_EQ(s.fork_preload_max, 0.08333334f);
  // This range runs downwards: setting 0 selects 0.4166667 and setting 1 selects 0.25. Code that
  // interpolates must not assume that min is below max.
  EXPECT_FLOAT_EQ(s.fork_oil_level_min, 0.4166667f);
  EXPECT_FLOAT_EQ(s.fork_oil_level_max, 0.25f);
  EXPECT_FLOAT_EQ(s.fork_compression, 60);
  EXPECT_FLOAT_EQ(s.fork_rebound, 32);
  EXPECT_FLOAT_EQ(s.fork_travel, 1);
  EXPECT_FLOAT_EQ(s.swing_arm_mass, 0.5025f);
  EXPECT_FLOAT_EQ(s.shock_spring_min, 2486.285f);
  EXPECT_FLOAT_EQ(s.shock_spring_max, 5174.161f);
  EXPECT_FLOAT_EQ(s.shock_preload_min, 0);
  EXPECT_FLOAT_EQ(s.shock_preload_max, 0.0275f);
  EXPECT_FLOAT_EQ(s.shock_compression, 800);
  EXPECT_FLOAT_EQ(s.shock_rebound, 650);
  EXPECT_FLOAT_EQ(s.max_swing_arm_angle, 0.55f);
  EXPECT_FLOAT_EQ(s.shock_leverage_extended, 0.6153846f);
  EXPECT_FLOAT_EQ(s.shock_leverage_compressed, 0.6153846f);
  EXPECT_FLOAT_EQ(s.primary_ratio, 2.7391305f);
  EXPECT_FLOAT_EQ(s.front_sprocket, 13);
  EXPECT_FLOAT_EQ(s.rear_sprocket, 48);
  // The sixth entry is the -1 that marks a five-speed box, not a ratio to calculate with.
  expect_floats(s.gear_ratios, {1.8f, 1.4705882f, 1.2352941f, 1.05f, 0.9090909f, -1}, "gears");
  EXPECT_FLOAT_EQ(s.engine_inertia, 0.008850098f);
  EXPECT_FLOAT_EQ(s.clutch_stiffness, 7500);
  EXPECT_FLOAT_EQ(s.clutch_damping, 0.75f);
  EXPECT_FLOAT_EQ(s.downshift_rpm, 6000);
  EXPECT_FLOAT_EQ(s.upshift_rpm, 10500);
  EXPECT_FLOAT_EQ(s.rev_limit_rpm, 12000);

  // Four single points, then the values -1 to -23 twice over: 4 + 23 * 2 = 50 points.
  std::vector<float> closed = {2, 2, 1, 0};
  for (int k = 1; k <= 23; k++) closed.insert(closed.end(), {float(-k), float(-k)});
  // Points lie 500 rpm apart, as the curve shape test below relies on. Index 13 (6500 rpm) holds
  // the peak of 34.6, and index 24 holds the 0 at the 12000 rpm limit.
  std::vector<float> open = {5,    5,    5,    5,    5,    8,    11,   14.1f, 22.2f, 22.5f, 28.1f, 32.7f,
                             33.5f, 34.6f, 34,   33.2f, 32.2f, 31.1f, 29.3f, 27.3f, 26.2f, 24.7f, 22,    20, 0};
  // Adds 25 points to the 25 listed above, filling the curve to 50.
  for (int k = 10; k <= 34; k++) open.push_back(float(-k));
  // Both sizes are asserted before the loop, because it indexes the two vectors up to
  // BIKE_TORQUE_POINTS without a bound check.
  ASSERT_EQ(closed.size(), size_t(BIKE_TORQUE_POINTS));
  ASSERT_EQ(open.size(), size_t(BIKE_TORQUE_POINTS));
  for (int i = 0; i < BIKE_TORQUE_POINTS; i++) {
    EXPECT_FLOAT_EQ(s.closed_torque[i], closed[i]) << "closed " << i;
    EXPECT_FLOAT_EQ(s.open_torque[i], open[i]) << "open " << i;
  }

  expect_floats(s.legacy_rider_axis, {0, 0.08333334f, 0.08333334f}, "legacy axis");
  expect_floats(s.rider_position, {0, 4.5f, 4.12f}, "rider position");
  EXPECT_FLOAT_EQ(s.legacy_rider_offset_min, -0.6666667f);
  EXPECT_FLOAT_EQ(s.legacy_rider_offset_max, 0.5f);
  EXPECT_FLOAT_EQ(s.rider_mass, 5.46875f);

  const char* files[BIKE_PART_FILES] = {
      "@crf450_frame.wd",       "@generic_frame.shp",   "@crf450.png",
      "@crf450_fork_upper.wd",  "@generic_fork_upper.shp", "@crf450_fork_lower.wd",
      "@generic_fork_lower.shp", "@crf450_swingarm.wd", "@generic_swingarm.shp",
      "@front_wheel.wd",        "@front_wheel.shp",     "@rear_wheel.wd",
      "@rear_wheel.shp",        "@wheels.png",          "@rider_head.wd",
      "@rider_head.png",        "@rider_body.wd",       "@rider_body_fp.wd",
      "@generic_rider.shp",     "@rider_body.png",      "@crf450_side_plates.wd",
      "@crf450_front_plate.wd", "@rider_plate.wd"};
  for (int i = 0; i < BIKE_PART_FILES; i++) EXPECT_STREQ(s.part_files[i], files[i]) << i;

  const BikePose& p = s.pose;
  expect_floats(p.head, {0, 0.808383f, -0.9433694f}, "head");
  expect_floats(p.left_shoulder, {-0.556f, 0.5803751f, -0.6545141f}, "left shoulder");
  expect_floats(p.right_shoulder, {0.556f, 0.5803751f, -0.6545141f}, "right shoulder");
  expect_floats(p.left_hip, {-0.269f, -0.5708867f, 0.6706067f}, "left hip");
  expect_floats(p.right_hip, {0.269f, -0.5708867f, 0.6706067f}, "right hip");
  expect_floats(p.left_grip, {-1.097f, 1.145f, 0.753f}, "left grip");
  expect_floats(p.right_grip, {1.097f, 1.145f, 0.753f}, "right grip");
  expect_floats(p.left_peg, {-0.6f, -0.557f, 0.584f}, "left peg");
  expect_floats(p.right_peg, {0.6f, -0.557f, 0.584f}, "right peg");
  EXPECT_FLOAT_EQ(p.upper_arm_length, 0.9f);
  EXPECT_FLOAT_EQ(p.forearm_length, 1.15f);
  EXPECT_FLOAT_EQ(p.thigh_length, 1.328f);
  EXPECT_FLOAT_EQ(p.shin_length, 1.701f);

  const float table[BIKE_POSE_TABLE_POINTS][2] = {{-1.456f, 0.875f}, {1.456f, 0.875f},  {-0.556f, 0.875f},
                                                  {0.556f, 0.875f},  {-0.269f, -2.208f}, {0.269f, -2.208f},
                                                  {-0.269f, -0.88f}, {0.269f, -0.88f},  {0, -0.88f}};
  // Stops the test here when the table is missing, since the loop would otherwise dereference
  // null.
  ASSERT_NE(s.pose_table, nullptr);
  for (int i = 0; i < BIKE_POSE_TABLE_POINTS; i++) {
    EXPECT_FLOAT_EQ(s.pose_table[i][0], table[i][0]) << i;
    EXPECT_FLOAT_EQ(s.pose_table[i][1], table[i][1]) << i;
    // The third coordinate is the same 0.01 at these points, so the expected table carries only
    // two columns.
    EXPECT_FLOAT_EQ(s.pose_table[i][2], 0.01f) << i;
  }
}

// Everything that is neither a class value nor the model's own (names, gearing, open
// curve, own part files) is the reference model's.
TEST(BikeTable, SharedValuesAreTheReferenceModels) {
  const BikeSpec& ref = model("crf450(2011)");
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    // Works by elimination: a copy gets the reference's values in the fields that may differ, and
    // what remains must compare equal. A new per-class or per-model field must be added to this
    // list, or the final comparison fails for the models that differ in it.
    BikeSpec s = **it;
    s.name = ref.name;
    s.engine_class = ref.engine_class;
    s.frame_mass = ref.frame_mass;
    s.fork_mass = ref.fork_mass;
    s.fork_spring_min = ref.fork_spring_min;
    s.fork_spring_max = ref.fork_spring_max;
    s.fork_rebound = ref.fork_rebound;
    s.swing_arm_mass = ref.swing_arm_mass;
    s.shock_spring_min = ref.shock_spring_min;
    s.shock_spring_max = ref.shock_spring_max;
    s.shock_rebound = ref.shock_rebound;
    s.primary_ratio = ref.primary_ratio;
    s.front_sprocket = ref.front_sprocket;
    s.rear_sprocket = ref.rear_sprocket;
    std::memcpy(s.gear_ratios, ref.gear_ratios, sizeof s.gear_ratios);
    s.engine_inertia = ref.engine_inertia;
    s.clutch_stiffness = ref.clutch_stiffness;
    s.clutch_damping = ref.clutch_damping;
    std::memcpy(s.closed_torque, ref.closed_torque, sizeof s.closed_torque);
    std::memcpy(s.open_torque, ref.open_torque, sizeof s.open_torque);
    s.downshift_rpm = ref.downshift_rpm;
    s.upshift_rpm = ref.upshift_rpm;
    s.rev_limit_rpm = ref.rev_limit_rpm;
    s.rider_mass = ref.rider_mass;
    // Only these seven files belong to a model. The other part files stay as they are in the copy
    // and must match the reference by text.
    for (int f : {BIKE_FILE_FRAME_MODEL, BIKE_FILE_BIKE_TEXTURE, BIKE_FILE_FORK_UPPER_MODEL,
                  BIKE_FILE_FORK_LOWER_MODEL, BIKE_FILE_SWING_ARM_MODEL, BIKE_FILE_SIDE_PLATES_MODEL,
                  BIKE_FILE_FRONT_PLATE_MODEL})
      s.part_files[f] = ref.part_files[f];
    // The shared part files must be the same texts; pointers may differ.
    for (int f = 0; f < BIKE_PART_FILES; f++) {
      EXPECT_STREQ(s.part_files[f], ref.part_files[f]) << (*it)->name << " file " << f;
      // Done after the text check, so that the struct comparison below cannot fail merely because
      // equal texts lie at different addresses.
      s.part_files[f] = ref.part_files[f];
    }
    EXPECT_TRUE(s == ref) << (*it)->name;
  }
}

// The class rows cover what the previous test levelled out by class. The two exceptions sit inline
// in the loop: 350sxf(2011) has the 250 class's inertia, and the two rm models rev 1000 rpm above
// their class's 12750.
TEST(BikeTable, ClassValuesAndTheirExceptions) {
  struct ClassRow {
    const char* engine_class;
    float frame_mass, fork_mass, fork_spring_min, fork_spring_max, fork_rebound, arm_mass;
    float shock_spring_min, shock_spring_max, shock_rebound, inertia, clutch, clutch_damping;
    float down, up, limit, rider_mass;
  } rows[] = {
      {"450f", 4.735f, 0.703125f, 376.3026f, 913.8778f, 32, 0.5025f, 2486.285f, 5174.161f, 650,
       0.008850098f, 7500, 0.75f, 6000, 10500, 12000, 5.46875f},
      {"250", 4.365625f, 0.75375f, 322.5451f, 860.1203f, 30, 0.589375f, 2083.104f, 4770.979f, 600,
       0.006835938f, 7500, 0.75f, 6000, 9000, 10500, 5.46875f},
      {"250f", 4.24f, 0.703125f, 335.9845f, 873.5597f, 30, 0.504375f, 2217.498f, 4905.374f, 600,
       0.004882813f, 7500, 0.75f, 8000, 12500, 13250, 4.6875f},
      {"125", 3.65375f, 0.7396875f, 322.5451f, 860.1203f, 30, 0.541875f, 1814.316f, 4502.192f, 600,
       0.004882813f, 7500, 0.75f, 9400, 12000, 12750, 4.6875f},
      {"50", 3.34125f, 0.7396875f, 309.1057f, 846.6809f, 30, 0.541875f, 1814.316f, 4502.192f, 600,
       0.001190186f, 1200, 1, 9400, 12000, 12750, 4.6875f},
  };
  // Counts matched entries over the five classes. An entry whose class text fits no row is skipped
  // by the loop and would go unchecked; the total at the end exposes it.
  int seen = 0;
  for (const ClassRow& c : rows) {
    for (const BikeSpec* const* it = bikespec_table; *it; it++) {
      const BikeSpec& s = **it;
      if (std::strcmp(s.engine_class, c.engine_class) != 0) continue;
      seen++;
      // Adds the model's name to failures in this scope, which the checks below don't print
      // themselves.
      SCOPED_TRACE(s.name);
      EXPECT_FLOAT_EQ(s.frame_mass, c.frame_mass);
      EXPECT_FLOAT_EQ(s.fork_mass, c.fork_mass);
      EXPECT_FLOAT_EQ(s.fork_spring_min, c.fork_spring_min);
      EXPECT_FLOAT_EQ(s.fork_spring_max, c.fork_spring_max);
      EXPECT_FLOAT_EQ(s.fork_rebound, c.fork_rebound);
      EXPECT_FLOAT_EQ(s.swing_arm_mass, c.arm_mass);
      EXPECT_FLOAT_EQ(s.shock_spring_min, c.shock_spring_min);
      EXPECT_FLOAT_EQ(s.shock_spring_max, c.shock_spring_max);
      EXPECT_FLOAT_EQ(s.shock_rebound, c.shock_rebound);
      EXPECT_FLOAT_EQ(s.engine_inertia, is_named(&s, {"350sxf(2011)"}) ? 0.006835938f : c.inertia);
      EXPECT_FLOAT_EQ(s.clutch_stiffness, c.clutch);
      EXPECT_FLOAT_EQ(s.clutch_damping, c.clutch_damping);
      EXPECT_FLOAT_EQ(s.downshift_rpm, c.down);
      EXPECT_FLOAT_EQ(s.upshift_rpm, c.up);
      EXPECT_FLOAT_EQ(s.rev_limit_rpm, is_named(&s, {"rm125", "rs50rm"}) ? 13750 : c.limit);
      EXPECT_FLOAT_EQ(s.rider_mass, c.rider_mass);
    }
  }
  EXPECT_EQ(seen, BIKESPEC_COUNT);
}

// Two curves serve the whole table, chosen by class, and the 50 class takes the two-stroke curve
// at half height.
TEST(BikeTable, ClosedThrottleCurvesByStrokeAndClass) {
  std::vector<float> four = {2, 2, 1, 0};
  for (int k = 1; k <= 23; k++) four.insert(four.end(), {float(-k), float(-k)});
  // Engine braking grows more slowly than on the four-stroke curve: index 10 holds -2.25 against
  // -4. From index 21 (10500 rpm) on the two curves agree. The parts give 17 + 5 + 28 = 50 points.
  std::vector<float> two = {2, 2, 1, 0, -1, -1.2f, -1.4f, -1.6f, -1.8f, -2, -2.25f, -2.5f, -2.75f, -3, -3.33f, -3.67f, -4};
  for (int k = 5; k <= 9; k++) two.push_back(float(-k));
  for (int k = 10; k <= 23; k++) two.insert(two.end(), {float(-k), float(-k)});
  ASSERT_EQ(four.size(), size_t(BIKE_TORQUE_POINTS));
  ASSERT_EQ(two.size(), size_t(BIKE_TORQUE_POINTS));
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    const BikeSpec& s = **it;
    std::string c = s.engine_class;
    bool two_stroke = c == "250" || c == "125" || c == "50";
    // Halving a float of this size is exact, so the comparison below can demand equality and not
    // mere closeness.
    float scale = c == "50" ? 0.5f : 1.0f;
    for (int i = 0; i < BIKE_TORQUE_POINTS; i++)
      EXPECT_EQ(s.closed_torque[i], (two_stroke ? two : four)[i] * scale) << s.name << " " << i;
  }
}

TEST(BikeTable, GearCountsAndFallingRatios) {
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    const BikeSpec* s = *it;
    SCOPED_TRACE(s->name);
    // 125 models that are not named here, such as cr125, have five gears, so the class alone does
    // not decide the count.
    bool six = is_fifty(s) || is_named(s, {"kx125", "rm125", "yz125", "125sx"});
    int n = real_gears(s);
    EXPECT_EQ(n, six ? 6 : 5);
    // Unused slots must be zero or negative, since a positive number after a gap would be ignored
    // by real_gears and yet look like a gear.
    for (int g = n; g < BIKE_GEARS; g++) EXPECT_LE(s->gear_ratios[g], 0) << "gear " << g;
    for (int g = 1; g < n; g++) {
      // Ratio of a gear to the one below it. For crf450(2011) second over first is 1.4705882 /
      // 1.8, about 0.817, within the 0.80 to 0.87 allowed.
      float step = s->gear_ratios[g] / s->gear_ratios[g - 1];
      EXPECT_LT(s->gear_ratios[g], s->gear_ratios[g - 1]) << "gear " << g;
      EXPECT_GE(step, 0.80f) << "gear " << g;
      EXPECT_LE(step, 0.87f) << "gear " << g;
    }
    EXPECT_GT(s->primary_ratio, 1.5f);
    EXPECT_GE(s->front_sprocket, 12);
    EXPECT_GT(s->rear_sprocket, 2.5f * s->front_sprocket);
    // Stepping past the last real gear lands on it.
    for (int g = n - 1; g <= 9; g++) EXPECT_EQ(bikespec_usable_gear(s, g), n - 1) << "index " << g;
    // Real gears map to themselves. The loop above goes up to index 9, past the end of the ratio
    // array, so the function has to bound the index before it reads a ratio.
    for (int g = 0; g < n; g++) EXPECT_EQ(bikespec_usable_gear(s, g), g);
    // Negative indices land on first gear.
    EXPECT_EQ(bikespec_usable_gear(s, -3), 0);
  }
}

// The clutch is a spring (stiffness k, damping c) between the engine, whose inertia I
// the clutch sees as I G^2 for the total reduction G, and the rear wheel. The drivetrain
// integrates it explicitly at 1/128 s, so a small G makes it ring and blow up. This
// replays that integration (engine speed, then clutch phase; wheel rate, then angle) for
// the top gear with the rear wheel held and with it free in the air, and asks a wind-up
// to die away: with stock sprockets even at 80% of the reduction, and with the smallest
// reduction the setup allows (two teeth more in front, two fewer at the rear).
bool clutch_settles(const BikeSpec* s, double g, bool wheel_free) {
  const double h = 1.0 / 128;
  // The wheel's inertia is worked out from its ring, tyre and hub figures, and it matters only in
  // the free-wheel case; a held wheel has no motion to integrate.
  const BikeWheelSpec& w = s->rear_wheel;
  const double wheel_inertia =
      w.ring_mass * (w.ring_radius * w.ring_radius + 0.4 * w.tyre_radius * w.tyre_radius) +
      0.4 * w.hub_mass * w.hub_radius * w.hub_radius;
  // Starts wound up by 0.01 with nothing turning. phase is the engine's angle as seen at the
  // wheel, angle is the wheel's own, and their difference is the twist of the spring.
  double phase = 0.01, engine = 0, angle = 0, rate = 0;
  // 4000 steps of 1/128 s replay 31.25 s, time enough for a damped oscillation to fade.
  for (int i = 0; i < 4000; i++) {
    // The spring acts on the twist at the wheel. The damper acts on the speed difference at the
    // engine, which is why the wheel rate is multiplied by g.
    double t = s->clutch_stiffness * (phase - angle) + s->clutch_damping * (engine - g * rate);
    // The speed is updated before the phase that uses it. This order sets the stability limit:
    // without damping, h * h * k / (g * g * I) must stay below 4. With the wheel held,
    // crf450(2011) in top gear has g about 9.19, which gives about 0.61. Swapping the two updates
    // would test another integrator.
    engine -= h * t / g / s->engine_inertia;
    phase += h * engine / g;
    if (wheel_free) {
      rate += h * t / wheel_inertia;
      // Uses the rate just updated, the same order as on the engine side.
      angle += h * rate;
    }
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // counts as a blow-up.
    if (!(std::fabs(phase) < 1e6)) return false;
  }
  // The twist must have shrunk to less than a tenth of its starting 0.01. With the wheel held,
  // angle stays 0 and the phase alone decides.
  return std::fabs(phase - angle) < 0.001;
}

// Top gear is the critical one, because ratios fall from gear to gear and it therefore has the
// smallest reduction.
TEST(BikeTable, TopGearKeepsTheClutchSpringStable) {
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    const BikeSpec* s = *it;
    double top = s->gear_ratios[real_gears(s) - 1] * s->primary_ratio;
    double stock = top * s->rear_sprocket / s->front_sprocket;
    // For crf450(2011) this is 2.49 * 46 / 15, about 7.64, while 80% of stock is about 7.36.
    // Neither case covers the other on principle, so both are run.
    double smallest = top * (s->rear_sprocket - 2) / (s->front_sprocket + 2);
    for (bool free : {false, true}) {
      EXPECT_TRUE(clutch_settles(s, stock, free)) << s->name << " free " << free;
      EXPECT_TRUE(clutch_settles(s, 0.8 * stock, free)) << s->name << " free " << free;
      EXPECT_TRUE(clutch_settles(s, smallest, free)) << s->name << " free " << free;
    }
  }
  // The check itself: a reduction of 3 rings a 250f's clutch to pieces.
  EXPECT_FALSE(clutch_settles(bikespec_find("crf250(2009)"), 3, true));
  // Shows that the helper can fail. At g = 3 with an inertia of 0.004882813 the held-wheel term is
  // 7500 / (9 * 0.004882813) / 16384, about 10.4, far over the limit of 4.
  EXPECT_FALSE(clutch_settles(bikespec_find("crf250(2009)"), 3, false));
}

// Open-throttle curves: positive up to the last point below the limit, rising to one peak
// and falling after it, 0 at the first point at or above the limit, then -10, -11 ...
TEST(BikeTable, OpenThrottleCurveShape) {
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    const BikeSpec* s = *it;
    SCOPED_TRACE(s->name);
    // The rs50 models share one curve, which ends at the class's limit.
    float limit = is_fifty(s) ? 12750 : s->rev_limit_rpm;
    // Index of the first point at or above the limit: 12000 / 500 gives 24, and 13250 / 500 = 26.5
    // rounds up to 27. The rs50rm also gets 26, from 12750, although its own limit is 13750.
    int zero = int(std::ceil(limit / 500));
    const float* t = s->open_torque;
    EXPECT_EQ(t[zero], 0);
    // Past the zero the curve falls by 1 per point: the first one is -9 - 1 = -10.
    for (int i = zero + 1; i < BIKE_TORQUE_POINTS; i++) EXPECT_EQ(t[i], float(-9 - (i - zero))) << i;
    int peak = 0;
    for (int i = 0; i < zero; i++) {
      EXPECT_GT(t[i], 0) << i;
      // The strict comparison keeps the first of several equal maxima; the slope checks below
      // allow for flat stretches, such as the five leading 5s of the reference curve.
      if (t[i] > t[peak]) peak = i;
    }
    for (int i = 1; i <= peak; i++) EXPECT_GE(t[i], t[i - 1]) << i;
    for (int i = peak + 1; i < zero; i++) EXPECT_LE(t[i], t[i - 1]) << i;
    // The curve must have dropped clearly before the limit. For the reference model the last
    // positive point is 20, under 0.75 * 34.6 = 25.95.
    EXPECT_LT(t[zero - 1], 0.75f * t[peak]);
    if (is_fifty(s)) {
      EXPECT_FLOAT_EQ(t[peak], 4.312f);
      EXPECT_EQ(peak * 500, 9500);
    } else {
      // Bounds the peak's place relative to the limit: 6500 rpm for crf450(2011) lies between 6000
      // and 8400.
      EXPECT_GE(peak * 500, 0.5f * s->rev_limit_rpm);
      EXPECT_LE(peak * 500, 0.7f * s->rev_limit_rpm);
    }
  }
}

// The model's own files follow one stem: the name without its year when the family has
// one year, with "_year" otherwise; the rs50 models use the 125 files.
std::string expected_stem(const BikeSpec* s) {
  std::string name = s->name;
  // Must come before the general rule, which would take yz250f_se as a family with a single year
  // and return yz250f_se. This model uses the 2007 files despite the 2006 in its name.
  if (name == "yz250f_se(2006)") return "yz250f_2007";
  // rfind with position 0 tests only the start of the text. Four characters are dropped, so rs50kx
  // becomes kx and then kx125.
  if (name.rfind("rs50", 0) == 0) return name.substr(4) + "125";
  size_t paren = name.find('(');
  if (paren == std::string::npos) return name;
  std::string family = name.substr(0, paren);
  int years = 0;
  // The opening bracket belongs to the search text. Without it, yz250f would also count
  // yz250f_se(2006), and yz250 would count the yz250f models.
  for (const BikeSpec* const* it = bikespec_table; *it; it++)
    if (std::string((*it)->name).rfind(family + "(", 0) == 0) years++;
  if (years == 1) return family;
  // Takes the four digits after the bracket: kx250f exists for 2009, 2008 and 2007, so
  // kx250f(2008) gives kx250f_2008.
  return family + "_" + name.substr(paren + 1, 4);
}

TEST(BikeTable, PartFilesFollowTheModelStemAndGenericParts) {
  for (const BikeSpec* const* it = bikespec_table; *it; it++) {
    const BikeSpec* s = *it;
    SCOPED_TRACE(s->name);
    std::string stem = "@" + expected_stem(s);
    // One side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(s->part_files[BIKE_FILE_FRAME_MODEL], stem + "_frame.wd");
    EXPECT_EQ(s->part_files[BIKE_FILE_BIKE_TEXTURE],
              is_named(s, {"yz250f_se(2006)"}) ? std::string("@yz250f_se.png") : stem + ".png");
    EXPECT_EQ(s->part_files[BIKE_FILE_FORK_UPPER_MODEL], stem + "_fork_upper.wd");
    EXPECT_EQ(s->part_files[BIKE_FILE_FORK_LOWER_MODEL], stem + "_fork_lower.wd");
    EXPECT_EQ(s->part_files[BIKE_FILE_SWING_ARM_MODEL], stem + "_swingarm.wd");
    EXPECT_EQ(s->part_files[BIKE_FILE_SIDE_PLATES_MODEL], stem + "_side_plates.wd");
    EXPECT_EQ(s->part_files[BIKE_FILE_FRONT_PLATE_MODEL], stem + "_front_plate.wd");
    // A '-' would be taken for a skin colour by the skin look-up and the skin lists.
    for (int f = 0; f < BIKE_PART_FILES; f++) EXPECT_EQ(std::strchr(s->part_files[f], '-'), nullptr) << f;
  }
  // Fixed answers for the helper itself, one for each of three rules: a single year, several years
  // and the rs50 names. A slip in the helper could otherwise hide behind the table checks.
  EXPECT_EQ(expected_stem(&model("crf450(2011)")), "crf450");
  EXPECT_EQ(expected_stem(&model("kx250f(2008)")), "kx250f_2008");
  EXPECT_EQ(expected_stem(&model("rs50kx")), "kx125");
}

// After the name, limit and files are levelled, the structs must be equal, so tuning one rs50
// model alone breaks this test. The pairs below then tie the complete file list to the matching
// 125.
TEST(BikeTable, FiftiesDifferOnlyInFilesAndRevLimit) {
  const BikeSpec& first = model("rs50cr");
  for (const char* name : {"rs50kx", "rs50rm", "rs50yz"}) {
    BikeSpec s = model(name);
    s.name = first.name;
    s.rev_limit_rpm = first.rev_limit_rpm;
    std::memcpy(s.part_files, first.part_files, sizeof s.part_files);
    EXPECT_TRUE(s == first) << name;
  }
  const char* pairs[][2] = {{"rs50cr", "cr125"}, {"rs50kx", "kx125"}, {"rs50rm", "rm125"}, {"rs50yz", "yz125"}};
  for (auto& pair : pairs)
    for (int f = 0; f < BIKE_PART_FILES; f++)
      EXPECT_STREQ(model(pair[0]).part_files[f], model(pair[1]).part_files[f]) << pair[0] << " " << f;
}

TEST(BikeTable, SpecialEditionIsTheYz250f2007ButForItsTexture) {
  const BikeSpec& base = model("yz250f(2007)");
  // A copy and not a reference, because the name and files are overwritten before the final
  // comparison.
  BikeSpec se = model("yz250f_se(2006)");
  EXPECT_STREQ(se.part_files[BIKE_FILE_BIKE_TEXTURE], "@yz250f_se.png");
  for (int f = 0; f < BIKE_PART_FILES; f++) {
    if (f == BIKE_FILE_BIKE_TEXTURE) continue;
    EXPECT_STREQ(se.part_files[f], base.part_files[f]) << f;
  }
  se.name = base.name;
  std::memcpy(se.part_files, base.part_files, sizeof se.part_files);
  EXPECT_TRUE(se == base);
}

// An exact name gives that model silently. Otherwise a request containing 125 gives cr125 and
// other requests give kx250f(2009), with a message. Even crf450, the beginning of a real name,
// takes the general fallback.
TEST(BikeChoose, ExactNameOrFallbackWithMessage) {
  struct Case {
    const char* request;
    const char* chosen;
    const char* message;  // null: no message
  } cases[] = {
      {"crf450(2011)", "crf450(2011)", nullptr},
      {"rs50yz", "rs50yz", nullptr},
      {"foo125", "cr125", "bike info for 'foo125' not found using 'cr125' instead"},
      {"crf450", "kx250f(2009)", "bike info for 'crf450' not found using 'kx250f(2009)' instead"},
      {"", "kx250f(2009)", "bike info for '' not found using 'kx250f(2009)' instead"},
      {"a_very_long_model_name_125_x", "cr125",
       "bike info for 'a_very_long_model_na' not found using 'cr125' instead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Resets the fresh count, so the 0 or 1 checked below comes from this one call.
    msg_clear();
    const BikeSpec* model = bikespec_choose(c.request);
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->name, c.chosen);
    if (c.message) {
      EXPECT_EQ(message_ring.fresh, 1);
      // The message quotes at most 20 characters of the request. In the long case the 125 lies
      // beyond that cut and still selects cr125, so the choice is made on the full text.
      EXPECT_STREQ(msg_line_back(1), c.message);
    } else {
      EXPECT_EQ(message_ring.fresh, 0);
    }
  }
  msg_clear();
  // Null takes the general fallback too. The ring is cleared afterwards so that later tests find
  // no fresh lines.
  EXPECT_STREQ(bikespec_choose(nullptr)->name, "kx250f(2009)");
  msg_clear();
}

TEST(BikeDisplay, ValuesInterpolateTheRangeWithXClamped) {
  // Member pointers let one loop check five functions against the pair of fields that each should
  // read; a function wired to another range fails here.
  struct Display {
    float (*fn)(const BikeSpec*, float);
    float BikeSpec::*lo;
    float BikeSpec::*hi;
    float factor;
  } displays[] = {
      {bikespec_fork_spring_display, &BikeSpec::fork_spring_min, &BikeSpec::fork_spring_max, 0.0007440820f},
      {bikespec_fork_preload_display, &BikeSpec::fork_preload_min, &BikeSpec::fork_preload_max, 304.8f},
      {bikespec_fork_oil_level_display, &BikeSpec::fork_oil_level_min, &BikeSpec::fork_oil_level_max, 304.8f},
      {bikespec_shock_spring_display, &BikeSpec::shock_spring_min, &BikeSpec::shock_spring_max, 0.001488164f},
      {bikespec_shock_preload_display, &BikeSpec::shock_preload_min, &BikeSpec::shock_preload_max, 304.8f},
  };
  // One model from each of three classes, so the spring ranges differ between the passes.
  for (const char* name : {"crf450(2011)", "cr125", "rs50rm"}) {
    const BikeSpec* s = &model(name);
    int i = 0;
    for (const Display& d : displays) {
      SCOPED_TRACE(std::string(name) + " display " + std::to_string(i++));
      // For the oil level lo is above hi; the interpolation formula works in both directions.
      float lo = s->*d.lo, hi = s->*d.hi;
      EXPECT_FLOAT_EQ(d.fn(s, 0), lo * d.factor);
      EXPECT_FLOAT_EQ(d.fn(s, 1), hi * d.factor);
      EXPECT_FLOAT_EQ(d.fn(s, 0.25f), (lo + (hi - lo) * 0.25f) * d.factor);
      // Out-of-range settings give exactly the end values, and NaN counts as 0.
      EXPECT_EQ(d.fn(s, 1.5f), d.fn(s, 1));
      EXPECT_EQ(d.fn(s, -1), d.fn(s, 0));
      EXPECT_EQ(d.fn(s, NAN), d.fn(s, 0));
    }
    EXPECT_EQ(bikespec_front_sprocket(s), s->front_sprocket);
    EXPECT_EQ(bikespec_rear_sprocket(s), s->rear_sprocket);
  }
  // The menu's figures for the reference model's stock middle settings.
  const BikeSpec* crf = &model("crf450(2011)");
  // (376.3026 + 913.8778) / 2 = 645.09, and times 0.000744082 this is 0.4800.
  EXPECT_NEAR(bikespec_fork_spring_display(crf, 0.5f), 0.4800, 0.0001);
  EXPECT_NEAR(bikespec_fork_oil_level_display(crf, 0), 127.0, 0.001);
  EXPECT_NEAR(bikespec_fork_oil_level_display(crf, 1), 76.2, 0.001);
  EXPECT_NEAR(bikespec_shock_preload_display(crf, 1), 8.382, 0.001);
}

}  // namespace
