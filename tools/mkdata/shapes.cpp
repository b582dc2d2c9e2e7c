// The collision shapes of the shared bike parts, the rider and the start gate.
//
// The bike shapes are laid out in the reference pose (Units and axes of bike/bike.h: +y
// up, the bike facing -z) around the shared geometry of the model table and written
// relative to their own body's position. Rules they keep (checked by the shape tests):
// - Frame, fork, swing-arm and rider spheres, which meet the terrain, stay above the plane
//   through the tyres' lowest points, also with the bike rolled up to about 50 degrees
//   about the line through those points (only the tyres touch the ground when riding).
// - No rider sphere overlaps a frame or fork sphere (the crashed rider's shape collides
//   with those, and must not be stuck in them when it is set back on the seat).
// - The wheel shapes, rings of tyre-sized spheres, only meet other bikes.
//
// The start gate stands 3 ft ahead of its start slot, local +z toward the bikes; the front
// row's origin is 0.625 ft behind the slot, so the front tyre's front is about 3.57 ft and
// its axle 4.735 ft from the gate's origin. The shape's own pose is the dropped gate: a
// plate on the ground that bikes ride over, with a lip at its bike-side end that hangs
// into the ground. Standing, the race turns it 33.75 degrees about local x, bike-side end
// up: the lip then faces the front tyre above its axle, about 0.3 ft ahead of it, and
// stops a tyre that creeps forward. No sphere reaches farther than 3.55 ft from the hinge,
// so the falling gate clears a tyre at its start place.
//
// Chosen values: friction 0.5 for bike parts, 0.8 for the rider, 1 for the tyres, 0.4 for
// the steel gate; stiffness 25000 and damping 2500 everywhere (the tyre's own values in
// the wheel contacts).
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <vector>

#include "bike/bike.h"
#include "mkdata/mkdata.h"

namespace {

struct Material {
  float friction, stiffness, damping;
};
constexpr Material BIKE_PART = {0.5f, 25000, 2500};
constexpr Material RIDER = {0.8f, 25000, 2500};
constexpr Material TYRE = {1, 25000, 2500};
constexpr Material GATE_STEEL = {0.4f, 25000, 2500};

// A sphere in reference-pose world coordinates; mirrored ones stand at +x and -x.
struct Ball {
  float x, y, z, radius;
  bool mirrored = false;
};

// The shared geometry's reference (x = fork leg / swing-arm half spacing).
constexpr float LEG_X = 0.4167f;

constexpr Ball FRAME[] = {
    {0, 1.35f, 3.0f, 0.4f},          // engine cases, front
    {0, 1.35f, 3.75f, 0.4f},         // engine cases, rear
    {0, 2.05f, 3.2f, 0.45f},         // cylinder
    {0, 2.75f, 3.1f, 0.4f},          // tank
    {0, 2.85f, 3.9f, 0.3f},          // seat, front
    {0, 2.95f, 4.6f, 0.3f},          // seat, rear
    {0, 3.0f, 5.4f, 0.25f},          // rear fender
    {0, 3.0f, 6.3f, 0.25f},          // rear fender tail
    {0.45f, 2.55f, 2.85f, 0.3f, true},  // radiator shrouds
    {0, 2.7f, 2.45f, 0.25f},         // steering head
    {0.6f, 1.42f, 4.18f, 0.12f, true},  // foot pegs
};
constexpr Ball FORK_UPPER[] = {
    {LEG_X, 2.9f, 2.16f, 0.17f, true},     // triple clamps
    {LEG_X, 2.222f, 1.818f, 0.15f, true},  // fork tubes
    {0, 2.55f, 1.2f, 0.25f},               // front fender
    {0, 4.0f, 2.9f, 0.15f},                // handlebar clamp
    {0.5f, 4.045f, 2.913f, 0.15f, true},   // handlebar
    {0.95f, 4.045f, 2.913f, 0.15f, true},  // handlebar ends
};
constexpr Ball FORK_LOWER[] = {
    {LEG_X, 1.77f, 1.59f, 0.15f, true},  // fork legs
    {LEG_X, 1.15f, 1.16f, 0.15f, true},  // axle lugs
};
constexpr Ball SWING_ARM[] = {
    {LEG_X, 1.5f, 4.45f, 0.15f, true},
    {LEG_X, 1.3f, 5.25f, 0.15f, true},
    {LEG_X, 1.1f, 5.85f, 0.13f, true},
    {0, 1.15f, 4.5f, 0.2f},  // shock linkage
};
std::vector<ShapeSphere> place(std::span<const Ball> balls, const float body[3], const Material& m) {
  std::vector<ShapeSphere> out;
  for (const Ball& b : balls)
    for (float side : {1.0f, -1.0f}) {
      if (side < 0 && !b.mirrored) break;
      out.push_back({{side * b.x - body[0], b.y - body[1], b.z - body[2]}, b.radius, m.friction, m.stiffness, m.damping});
    }
  return out;
}

// In rider-body coordinates, from the model pose: the head, three along the spine from
// the shoulders' middle to the hips' middle (0.15, 0.5 and 0.85 of the way), the shoulders.
std::vector<ShapeSphere> rider(const BikePose& pose) {
  std::vector<ShapeSphere> out;
  auto add = [&out](const float c[3], float radius) {
    out.push_back({{c[0], c[1], c[2]}, radius, RIDER.friction, RIDER.stiffness, RIDER.damping});
  };
  add(pose.head, 0.45f);
  for (float t : {0.15f, 0.5f, 0.85f}) {
    float c[3];
    for (int i = 0; i < 3; i++) {
      const float shoulders = (pose.left_shoulder[i] + pose.right_shoulder[i]) / 2;
      const float hips = (pose.left_hip[i] + pose.right_hip[i]) / 2;
      c[i] = shoulders + t * (hips - shoulders);
    }
    add(c, 0.45f);
  }
  add(pose.right_shoulder, 0.3f);
  add(pose.left_shoulder, 0.3f);
  return out;
}

// Twelve tyre-sized spheres around the ring, in the wheel's plane (y-z).
std::vector<ShapeSphere> wheel(const BikeWheelSpec& w) {
  std::vector<ShapeSphere> out;
  for (int i = 0; i < 12; i++) {
    const double a = i * (std::numbers::pi / 6);
    out.push_back({{0, float(w.ring_radius * std::cos(a)), float(w.ring_radius * std::sin(a))},
                   w.tyre_radius, TYRE.friction, TYRE.stiffness, TYRE.damping});
  }
  return out;
}

// Gate-local coordinates of the dropped pose: hinge at the origin, x across the slot.
std::vector<ShapeSphere> start_gate() {
  struct Row {
    float y, z, radius;
  };
  constexpr Row ROWS[] = {
      // The plate: centres on the ground, 0.2 ft showing.
      {0, 0.35f, 0.2f}, {0, 0.95f, 0.2f}, {0, 1.55f, 0.2f}, {0, 2.15f, 0.2f}, {0, 2.75f, 0.2f},
      // The lip, below the ground while dropped.
      {-0.25f, 3.2f, 0.2f}, {-0.6f, 3.3f, 0.2f},
  };
  std::vector<ShapeSphere> out;
  for (int column = 0; column < 9; column++)
    for (const Row& r : ROWS)
      out.push_back({{-1.5f + 0.375f * column, r.y, r.z}, r.radius, GATE_STEEL.friction, GATE_STEEL.stiffness,
                     GATE_STEEL.damping});
  return out;
}

}  // namespace

std::string mkdata_shape(std::span<const ShapeSphere> spheres) {
  std::string text = std::to_string(spheres.size()) + "\n";
  for (const ShapeSphere& s : spheres) {
    char line[160];
    std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f %.2f %.0f %.0f\n", s.centre[0], s.centre[1], s.centre[2],
                  s.radius, s.friction, s.stiffness, s.damping);
    text += line;
  }
  return text;
}

void mkdata_add_shapes(DataPack* pack) {
  // Every model shares crf450(2011)'s geometry and these part shapes.
  const BikeSpec& b = *bikespec_table[0];
  const struct {
    const char* name;
    std::vector<ShapeSphere> spheres;
  } shapes[] = {
      {"generic_frame.shp", place(FRAME, b.frame_position, BIKE_PART)},
      {"generic_fork_upper.shp", place(FORK_UPPER, b.fork_upper_position, BIKE_PART)},
      {"generic_fork_lower.shp", place(FORK_LOWER, b.fork_lower_position, BIKE_PART)},
      {"generic_swingarm.shp", place(SWING_ARM, b.swing_arm_position, BIKE_PART)},
      {"generic_rider.shp", rider(b.pose)},
      {"front_wheel.shp", wheel(b.front_wheel)},
      {"rear_wheel.shp", wheel(b.rear_wheel)},
      {"startgate.shp", start_gate()},
  };
  for (const auto& s : shapes) pack->archive.push_back({s.name, mkdata_shape(s.spheres)});
}
