// Bike physics: the compiled-in bike model table, the bike record, and the rider's
// controls, option bits and setup values with their setters.
//
// Contract:
// - bikespec_table holds BIKESPEC_COUNT read-only records in menu order, then a null.
//   bikespec_find matches a name exactly (null when none); bikespec_choose never fails:
//   it falls back to the first model whose name holds "125" (when the request does) or
//   "250f", else the first model, and reports the fallback through msg_print.
// - A Bike holds its own copy of its model; everything reads that copy.
// - Every setter clamps silently to its range (a NaN counts as the range's low end);
//   restricted lock angle is the one value stored as given. While the crash timer runs
//   (above 0) throttle, sit/dab, back-up and lean store 0 and bike_shift does nothing.
// - A gear index names first to sixth gear (0..5); a ratio <= 0 marks a gear the model
//   lacks, and every gear change lands on a gear the model has (or first).
#pragma once
#include <cstdint>

constexpr int BIKESPEC_COUNT = 33;
constexpr int BIKE_GEARS = 6;
constexpr int BIKE_TORQUE_POINTS = 50;  // 0, 500, ... 24500 rpm
constexpr int BIKE_PART_FILES = 23;
constexpr int BIKE_POSE_TABLE_POINTS = 9;
constexpr float BIKE_RPM_PER_RAD_S = 9.5492966f;  // 60 / (2 pi)

// Indices into BikeSpec::part_files.
enum BikePartFile {
  BIKE_FILE_FRAME_MODEL,
  BIKE_FILE_FRAME_SHAPE,
  BIKE_FILE_BIKE_TEXTURE,
  BIKE_FILE_FORK_UPPER_MODEL,
  BIKE_FILE_FORK_UPPER_SHAPE,
  BIKE_FILE_FORK_LOWER_MODEL,
  BIKE_FILE_FORK_LOWER_SHAPE,
  BIKE_FILE_SWING_ARM_MODEL,
  BIKE_FILE_SWING_ARM_SHAPE,
  BIKE_FILE_FRONT_WHEEL_MODEL,
  BIKE_FILE_FRONT_WHEEL_SHAPE,
  BIKE_FILE_REAR_WHEEL_MODEL,
  BIKE_FILE_REAR_WHEEL_SHAPE,
  BIKE_FILE_WHEEL_TEXTURE,
  BIKE_FILE_RIDER_HEAD_MODEL,
  BIKE_FILE_HELMET_TEXTURE,
  BIKE_FILE_RIDER_BODY_MODEL,
  BIKE_FILE_RIDER_BODY_FP_MODEL,
  BIKE_FILE_RIDER_SHAPE,
  BIKE_FILE_RIDING_GEAR_TEXTURE,
  BIKE_FILE_SIDE_PLATES_MODEL,
  BIKE_FILE_FRONT_PLATE_MODEL,
  BIKE_FILE_RIDER_PLATE_MODEL,
};

// Units: feet, slugs, seconds, radians; positions are world coordinates of the reference
// pose (+y up, the bike facing -z, +x to the rider's right).
struct BikeWheelSpec {
  float position[3];
  float ring_radius;  // axle to the tyre's centre line
  float tyre_radius;  // also the radius of each of the 16 ring spheres
  float ring_mass;    // spread over the 16 ring spheres
  float hub_radius;
  float hub_mass;
  bool operator==(const BikeWheelSpec&) const = default;
};

// Rider pose points: head, shoulders and hips in rider-body coordinates, grips in
// fork-upper coordinates, pegs in frame coordinates.
struct BikePose {
  float head[3];
  float left_shoulder[3], right_shoulder[3];
  float left_hip[3], right_hip[3];
  float left_grip[3], right_grip[3];
  float left_peg[3], right_peg[3];
  float upper_arm_length, forearm_length, thigh_length, shin_length;
  bool operator==(const BikePose&) const = default;
};

struct BikeSpec {
  const char* name;
  const char* engine_class;  // "50", "125", "250", "250f" or "450f"
  BikeWheelSpec front_wheel;
  BikeWheelSpec rear_wheel;
  float frame_position[3];
  float frame_mass;  // without the rider
  float frame_box[3];
  float fork_upper_position[3];  // also the steering hinge's anchor
  float swing_arm_position[3];
  float swing_arm_pivot[3];
  float fork_lower_position[3];
  float fork_leg_spacing;
  float fork_length;
  float fork_mass;  // each of the two fork bodies gets all of it
  float fork_spring_min, fork_spring_max;        // lb/ft
  float fork_preload_min, fork_preload_max;      // ft
  float fork_oil_level_min, fork_oil_level_max;  // ft; min is the larger value
  float fork_compression, fork_rebound;          // base damping, lb per ft/s
  float fork_travel;
  float swing_arm_mass;
  float shock_spring_min, shock_spring_max;
  float shock_preload_min, shock_preload_max;
  float shock_compression, shock_rebound;
  float max_swing_arm_angle;
  float shock_leverage_extended, shock_leverage_compressed;
  float primary_ratio;
  float front_sprocket, rear_sprocket;  // stock tooth counts
  float gear_ratios[BIKE_GEARS];        // <= 0: the model lacks that gear
  float engine_inertia;                 // slug ft^2
  float clutch_stiffness;               // lb ft per radian of wind-up
  float clutch_damping;                 // lb ft per rad/s of slip
  float closed_torque[BIKE_TORQUE_POINTS];  // lb ft
  float open_torque[BIKE_TORQUE_POINTS];
  float downshift_rpm, upshift_rpm;
  float rev_limit_rpm;  // kept with the model; nothing reads it
  float legacy_rider_axis[3];  // only old packed states read the legacy fields
  float rider_position[3];
  float legacy_rider_offset_min, legacy_rider_offset_max;
  float rider_mass;
  const char* part_files[BIKE_PART_FILES];  // indexed by BikePartFile
  BikePose pose;
  const float (*pose_table)[3];  // BIKE_POSE_TABLE_POINTS points shared by all models
  bool operator==(const BikeSpec&) const = default;
};

extern const BikeSpec* const bikespec_table[BIKESPEC_COUNT + 1];

int bikespec_count();
// The models' names in table order (the "Bike" choice's options); *count gets their number.
const char* const* bike_model_names(int* count);
// Record i of the table in menu order; null outside 0..count-1.
const BikeSpec* bikespec_at(int index);
const BikeSpec* bikespec_find(const char* name);
// The model a new bike is built from (see the contract); never null.
const BikeSpec* bikespec_choose(const char* name);

// Setup-menu display values; x is clamped to [0, 1].
float bikespec_fork_spring_display(const BikeSpec* model, float x);      // kg/mm per leg
float bikespec_fork_preload_display(const BikeSpec* model, float x);     // mm
float bikespec_fork_oil_level_display(const BikeSpec* model, float x);   // mm
float bikespec_shock_spring_display(const BikeSpec* model, float x);     // kg/mm
float bikespec_shock_preload_display(const BikeSpec* model, float x);    // mm
float bikespec_front_sprocket(const BikeSpec* model);
float bikespec_rear_sprocket(const BikeSpec* model);

// gear clamped to 0..5, then stepped down to the highest gear at or below it that the
// model has (0 when none).
int bikespec_usable_gear(const BikeSpec* model, int gear);

// The rider's inputs, written only through the setters below.
struct BikeControls {
  float throttle;     // 0..1
  float clutch;       // 0..1, 1 = lever released (engaged)
  float front_brake;  // 0..1
  float rear_brake;   // 0..1
  float steer;        // -1..1
  float sit_dab;      // 0..1
  float dab_amount;   // 0..1, pose blend of the dabbing leg
  float back_up;      // 0..1
  float lean;         // -1..1, fore-aft body lean
  int gear;           // 0..5
  int last_shift;     // -1..1, the shift input seen last
};

// Option bits of the one-byte BikeOptions.
typedef uint8_t BikeOptions;
constexpr BikeOptions BIKE_OPTION_AIR_STEERING = 1 << 0;  // set at creation, never cleared
constexpr BikeOptions BIKE_OPTION_WHEELIE_CUT = 1 << 1;
constexpr BikeOptions BIKE_OPTION_STOPPIE_GUARD = 1 << 2;
constexpr BikeOptions BIKE_OPTION_FRONT_ANTILOCK = 1 << 3;
constexpr BikeOptions BIKE_OPTION_REAR_ANTILOCK = 1 << 4;
constexpr BikeOptions BIKE_OPTION_AUTO_SHIFT = 1 << 5;
constexpr BikeOptions BIKE_OPTION_AUTO_DAB = 1 << 6;
constexpr BikeOptions BIKE_OPTION_ARCADE = 1 << 7;
constexpr BikeOptions BIKE_OPTIONS_DEFAULT = 0x0D;

struct BikeForkSetup {
  float compression_damping, rebound_damping, spring_rate, preload, oil_level;
};
struct BikeShockSetup {
  float compression_damping, rebound_damping, spring_rate, preload;
};
struct BikeRiderSetup {
  float vertical_spring, vertical_damping, fore_aft_spring, fore_aft_damping;  // 0..1
};
struct BikeStabilitySetup {
  float roll_damping;
  float leveling;
  float roll_limit_factor;
  float roll_limit_angle;  // rad
  float steering_damping;
  float steering_strength;
  float max_steering_force;
  float direct_steering;
  float slow_damping_speed;  // ft/s
  float slow_damping_factor;
  float land_damping_falloff;  // s
  float land_damping_factor;
  float auto_clutch_rpm;
  float front_brake_torque;  // lb ft
  float rear_brake_torque;
  float max_dab_speed;  // ft/s
  float full_lock_speed;
  float restricted_lock_speed;
  float restricted_lock_angle;  // rad
};

// One rider's motorcycle and rider. The assembly adds the ODE bodies, joints, wheel
// contacts, parts and crash state around these fields.
struct Bike {
  BikeSpec model;  // the bike's own copy of its model
  BikeControls controls;
  float clutch_phase;  // rad, [-pi, pi]
  float engine_speed;  // rad/s
  float engine_inertia;
  float final_drive;  // rear / front sprocket
  BikeForkSetup fork_setup;
  BikeShockSetup shock_setup;
  BikeRiderSetup rider_setup;
  float bike_mass;  // the sum of the seven body masses
  BikeStabilitySetup stability;
  int crash_timer;  // ticks; above 0 while the rider is off
  BikeOptions options;
};

const char* bike_model_name(const Bike* bike);
const char* bike_engine_class(const Bike* bike);

// Inputs.
void bike_set_throttle(Bike* bike, float value);
void bike_set_clutch(Bike* bike, float value);
void bike_set_front_brake(Bike* bike, float value);
void bike_set_rear_brake(Bike* bike, float value);
void bike_set_steer(Bike* bike, float value);
void bike_set_dab(Bike* bike, float value);
void bike_set_back_up(Bike* bike, float value);
void bike_set_lean(Bike* bike, float value);
// Sequential shifting: input -1, 0 or 1; it acts once per change of the input.
void bike_shift(Bike* bike, int input);

// Options: each stores the low bit of value (stop wheelies: the low two bits into bits 1-2).
void bike_set_stop_wheelies(Bike* bike, int value);
void bike_set_front_brake_mode(Bike* bike, int value);
void bike_set_rear_brake_mode(Bike* bike, int value);
void bike_set_auto_shift(Bike* bike, int value);
void bike_set_auto_dab(Bike* bike, int value);
void bike_set_arcade(Bike* bike, int value);

// Stability and assists.
void bike_set_leveling(Bike* bike, float value);
void bike_set_roll_damping(Bike* bike, float value);
void bike_set_roll_limit_angle(Bike* bike, float value);
void bike_set_roll_limit_factor(Bike* bike, float value);
void bike_set_steering_damping(Bike* bike, float value);
void bike_set_steering_strength(Bike* bike, float value);
void bike_set_max_steering_force(Bike* bike, float value);
void bike_set_direct_steering(Bike* bike, float value);
void bike_set_slow_damping_speed(Bike* bike, float value);
void bike_set_slow_damping_factor(Bike* bike, float value);
void bike_set_land_damping_falloff(Bike* bike, float value);
void bike_set_land_damping_factor(Bike* bike, float value);
void bike_set_full_lock_speed(Bike* bike, float value);
void bike_set_restricted_lock_speed(Bike* bike, float value);
void bike_set_restricted_lock_angle(Bike* bike, float value);
void bike_set_auto_clutch_rpm(Bike* bike, float value);
void bike_set_front_brake_torque(Bike* bike, float value);
void bike_set_rear_brake_torque(Bike* bike, float value);
void bike_set_max_dab_speed(Bike* bike, float value);

// Drivetrain and suspension. Damping factors 0..2 scale the model's bases; spring,
// preload and oil level 0..1 interpolate the model's ranges.
void bike_set_sprockets(Bike* bike, float front_adjustment, float rear_adjustment);
void bike_set_fork(Bike* bike, float compression, float rebound, float spring, float preload,
                   float oil_level);
void bike_set_shock(Bike* bike, float compression, float rebound, float spring, float preload);
void bike_set_rider_springs(Bike* bike, float vertical, float fore_aft);
void bike_set_rider_damping(Bike* bike, float vertical, float fore_aft);

// The setup of a new bike, from its copy of the model; options 0x0D.
void bike_setup_defaults(Bike* bike);

float bike_get_throttle(const Bike* bike);
float bike_get_clutch(const Bike* bike);
int bike_get_gear(const Bike* bike);
float bike_get_rpm(const Bike* bike);

// Clamp that sends a NaN to lo.
inline float bike_clamp(float value, float lo, float hi) {
  return value > lo ? (value < hi ? value : hi) : lo;
}
// lo + (hi - lo) x, x clamped to [0, 1].
inline float bike_lerp(float lo, float hi, float x) { return lo + (hi - lo) * bike_clamp(x, 0, 1); }
