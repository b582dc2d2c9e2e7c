// The rider's inputs, the option bits and the setup values: the only way they reach the
// physics. Every setter clamps silently.
#include <numbers>

#include "bike/bike.h"

namespace {

// Takes input, option and setup values and stores them in the bike, mostly after limiting them to
// a range. Rider inputs go to bike->controls, and some of them are stored as zero while
// crash_timer is running. Sprocket, fork and shock setters combine an adjustment with bike->model
// and store the finished result, so the model must be in place before they run.
// bike_setup_defaults fills the whole setup and option state, so individual changes belong after
// it.
bool crashed(const Bike* bike) { return bike->crash_timer > 0; }

// Inputs the rider cannot give while off the bike.
float unless_crashed(const Bike* bike, float value) { return crashed(bike) ? 0.0f : value; }

// Only the lowest bit of value counts: 1 and 3 set the option, 0 and 2 clear it. The other options
// keep their state.
void set_option(Bike* bike, BikeOptions bit, int value) {
  bike->options = BikeOptions((bike->options & ~bit) | ((value & 1) ? bit : 0));
}

// A NaN fails the comparison and so becomes lo as well.
float at_least(float value, float lo) { return value > lo ? value : lo; }

}  // namespace

// The crash test happens at the moment of the call. A zero stored during a crash stays after the
// timer runs out, until the next call brings the rider's value back.
void bike_set_throttle(Bike* bike, float value) {
  bike->controls.throttle = unless_crashed(bike, bike_clamp(value, 0, 1));
}
// Clutch, both brakes and steering skip the crash test, so their values are stored during a crash
// too.
void bike_set_clutch(Bike* bike, float value) { bike->controls.clutch = bike_clamp(value, 0, 1); }
void bike_set_front_brake(Bike* bike, float value) {
  bike->controls.front_brake = bike_clamp(value, 0, 1);
}
void bike_set_rear_brake(Bike* bike, float value) {
  bike->controls.rear_brake = bike_clamp(value, 0, 1);
}
void bike_set_steer(Bike* bike, float value) { bike->controls.steer = bike_clamp(value, -1, 1); }
void bike_set_dab(Bike* bike, float value) {
  bike->controls.sit_dab = unless_crashed(bike, bike_clamp(value, 0, 1));
}
void bike_set_back_up(Bike* bike, float value) {
  bike->controls.back_up = unless_crashed(bike, bike_clamp(value, 0, 1));
}
// Signed like the steering, with 0 as neutral, so the zero stored during a crash means no lean in
// either direction.
void bike_set_lean(Bike* bike, float value) {
  bike->controls.lean = unless_crashed(bike, bike_clamp(value, -1, 1));
}

// Holding the input shifts once: it must return to 0 before the next shift that way.
void bike_shift(Bike* bike, int input) {
  // last_shift holds the last accepted input and is what stops a held lever from shifting again on
  // the next call. Going straight from 1 to -1 counts as a new input and shifts at once.
  BikeControls& c = bike->controls;
  // A call during a crash returns before last_shift is touched, so an input held from before the
  // crash until after it does not shift a second time.
  if (crashed(bike) || input == c.last_shift || input < -1 || input > 1) return;
  c.last_shift = input;
  // An input of 0 also passes through here and leaves a usable gear as it is. Shifting down from 0
  // is clamped back to 0, and shifting up into a gear without a ratio falls back to a lower one.
  c.gear = bikespec_usable_gear(&bike->model, c.gear + input);
}

// Two switches packed in one number: bit 0 is the wheelie cut, bit 1 the stoppie guard. A value of
// 2 turns on the guard alone, 3 turns on both, 0 turns off both.
void bike_set_stop_wheelies(Bike* bike, int value) {
  set_option(bike, BIKE_OPTION_WHEELIE_CUT, value);
  set_option(bike, BIKE_OPTION_STOPPIE_GUARD, value >> 1);
}
void bike_set_front_brake_mode(Bike* bike, int value) {
  set_option(bike, BIKE_OPTION_FRONT_ANTILOCK, value);
}
void bike_set_rear_brake_mode(Bike* bike, int value) {
  set_option(bike, BIKE_OPTION_REAR_ANTILOCK, value);
}
void bike_set_auto_shift(Bike* bike, int value) { set_option(bike, BIKE_OPTION_AUTO_SHIFT, value); }
void bike_set_auto_dab(Bike* bike, int value) { set_option(bike, BIKE_OPTION_AUTO_DAB, value); }
void bike_set_arcade(Bike* bike, int value) { set_option(bike, BIKE_OPTION_ARCADE, value); }

void bike_set_leveling(Bike* bike, float value) {
  bike->stability.leveling = bike_clamp(value, 0, 200);
}
void bike_set_roll_damping(Bike* bike, float value) {
  bike->stability.roll_damping = bike_clamp(value, 0, 200);
}
void bike_set_roll_limit_angle(Bike* bike, float value) {
  bike->stability.roll_limit_angle = bike_clamp(value, 0, std::numbers::pi_v<float>);
}
void bike_set_roll_limit_factor(Bike* bike, float value) {
  bike->stability.roll_limit_factor = bike_clamp(value, 0, 64);
}
void bike_set_steering_damping(Bike* bike, float value) {
  bike->stability.steering_damping = bike_clamp(value, 0, 100);
}
void bike_set_steering_strength(Bike* bike, float value) {
  bike->stability.steering_strength = bike_clamp(value, 0, 200);
}
void bike_set_max_steering_force(Bike* bike, float value) {
  bike->stability.max_steering_force = bike_clamp(value, 0, 1000);
}
void bike_set_direct_steering(Bike* bike, float value) {
  bike->stability.direct_steering = bike_clamp(value, 0, 1);
}
void bike_set_slow_damping_speed(Bike* bike, float value) {
  bike->stability.slow_damping_speed = bike_clamp(value, 0, 100);
}
void bike_set_slow_damping_factor(Bike* bike, float value) {
  bike->stability.slow_damping_factor = bike_clamp(value, 1, 10);
}
void bike_set_land_damping_falloff(Bike* bike, float value) {
  bike->stability.land_damping_falloff = bike_clamp(value, 0, 1);
}
void bike_set_land_damping_factor(Bike* bike, float value) {
  bike->stability.land_damping_factor = bike_clamp(value, 1, 3);
}
void bike_set_full_lock_speed(Bike* bike, float value) {
  // There is a floor but no ceiling; 0, a negative value or a NaN is stored as 1.
  bike->stability.full_lock_speed = at_least(value, 1);
}
void bike_set_restricted_lock_speed(Bike* bike, float value) {
  bike->stability.restricted_lock_speed = at_least(value, 1);
}
void bike_set_restricted_lock_angle(Bike* bike, float value) {
  bike->stability.restricted_lock_angle = value;
}
void bike_set_auto_clutch_rpm(Bike* bike, float value) {
  bike->stability.auto_clutch_rpm = bike_clamp(value, 0, 5000);
}
void bike_set_front_brake_torque(Bike* bike, float value) {
  bike->stability.front_brake_torque = bike_clamp(value, 0, 500);
}
void bike_set_rear_brake_torque(Bike* bike, float value) {
  bike->stability.rear_brake_torque = bike_clamp(value, 0, 500);
}
// The upper bound is 15 ft/s above the dab reference speed of 15 ft/s.
void bike_set_max_dab_speed(Bike* bike, float value) {
  bike->stability.max_dab_speed = bike_clamp(value, 7, 30);
}

// A sprocket never drops below 3 teeth, whatever the adjustment.
void bike_set_sprockets(Bike* bike, float front_adjustment, float rear_adjustment) {
  // Adjustments are added to the model's own tooth counts, not to the last setting, so repeated
  // calls do not add up. With 13 front and 48 rear teeth the drive is 48 / 13, about 3.69; one
  // more front tooth makes it 48 / 14, about 3.43. The floor on the front count also keeps the
  // divisor away from zero.
  const BikeSpec& s = bike->model;
  bike->final_drive =
      at_least(s.rear_sprocket + rear_adjustment, 3) / at_least(s.front_sprocket + front_adjustment, 3);
}

void bike_set_fork(Bike* bike, float compression, float rebound, float spring, float preload,
                   float oil_level) {
  const BikeSpec& s = bike->model;
  BikeForkSetup& f = bike->fork_setup;
  // Damping settings are multipliers of the model's value: 1 keeps it, 0 removes it and anything
  // above 2 counts as 2. Spring, preload and oil level are instead positions between the model's
  // minimum and maximum.
  f.compression_damping = bike_clamp(compression, 0, 2) * s.fork_compression;
  f.rebound_damping = bike_clamp(rebound, 0, 2) * s.fork_rebound;
  f.spring_rate = bike_lerp(s.fork_spring_min, s.fork_spring_max, spring);
  f.preload = bike_lerp(s.fork_preload_min, s.fork_preload_max, preload);
  f.oil_level = bike_lerp(s.fork_oil_level_min, s.fork_oil_level_max, oil_level);
}

void bike_set_shock(Bike* bike, float compression, float rebound, float spring, float preload) {
  const BikeSpec& s = bike->model;
  // Works as for the fork, but without an oil level. The results are absolute values, so they must
  // be set again if the bike's model changes.
  BikeShockSetup& k = bike->shock_setup;
  k.compression_damping = bike_clamp(compression, 0, 2) * s.shock_compression;
  k.rebound_damping = bike_clamp(rebound, 0, 2) * s.shock_rebound;
  k.spring_rate = bike_lerp(s.shock_spring_min, s.shock_spring_max, spring);
  k.preload = bike_lerp(s.shock_preload_min, s.shock_preload_max, preload);
}

// Rider settings are stored as plain fractions from 0 to 1; no model range is applied at this
// point.
void bike_set_rider_springs(Bike* bike, float vertical, float fore_aft) {
  bike->rider_setup.vertical_spring = bike_clamp(vertical, 0, 1);
  bike->rider_setup.fore_aft_spring = bike_clamp(fore_aft, 0, 1);
}
void bike_set_rider_damping(Bike* bike, float vertical, float fore_aft) {
  bike->rider_setup.vertical_damping = bike_clamp(vertical, 0, 1);
  bike->rider_setup.fore_aft_damping = bike_clamp(fore_aft, 0, 1);
}

// Needs bike->model filled in, since the first calls derive their results from it. Leaves
// bike->controls alone, so the current gear and inputs survive.
void bike_setup_defaults(Bike* bike) {
  bike_set_sprockets(bike, 0, 0);
  // Spring and preload in the middle of the range, oil level at the range's first value.
  bike_set_fork(bike, 1, 1, 0.5f, 0.5f, 0);
  bike_set_shock(bike, 1, 1, 0.5f, 0.5f);
  bike_set_rider_springs(bike, 0.5f, 0.5f);
  bike_set_rider_damping(bike, 0.5f, 0.5f);
  // Replaces the whole record without going through the setters, so their clamps do not apply
  // here. A changed default has to be kept in range by hand; max_dab_speed and auto_clutch_rpm
  // already sit at their setters' upper limits.
  bike->stability = BikeStabilitySetup{
      .roll_damping = 60,
      .leveling = 20,
      .roll_limit_factor = 10,
      .roll_limit_angle = std::numbers::pi_v<float> / 4,
      .steering_damping = 45,
      .steering_strength = 75,
      .max_steering_force = 400,
      .direct_steering = 1,
      .slow_damping_speed = 0,
      .slow_damping_factor = 1,
      .land_damping_falloff = 0.25f,
      .land_damping_factor = 2,
      .auto_clutch_rpm = 5000,
      .front_brake_torque = 250,
      .rear_brake_torque = 250,
      .max_dab_speed = 30,
      .full_lock_speed = 10,
      .restricted_lock_speed = 50,
      .restricted_lock_angle = 0.08726646f,
  };
  // Overwrites all option bits at once, so an option chosen before this call is lost.
  bike->options = BIKE_OPTIONS_DEFAULT;
}

// Gives the stored value, not the requested one: after a request of 1.5 it reads 1, and after a
// request made during a crash it reads 0.
float bike_get_throttle(const Bike* bike) { return bike->controls.throttle; }
float bike_get_clutch(const Bike* bike) { return bike->controls.clutch; }
int bike_get_gear(const Bike* bike) { return bike->controls.gear; }
float bike_get_rpm(const Bike* bike) { return bike->engine_speed * BIKE_RPM_PER_RAD_S; }
