// The generated bike, rider and start-gate shapes keep their design rules, checked on the
// files the generator writes, read back through the shape cache, placed in every model's
// reference pose.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bike/bike.h"
#include "collide/collide.h"
#include "fs/fs_fixture.h"
#include "mkdata/mkdata.h"

namespace {

using Vec = std::array<double, 3>;
Vec operator+(Vec a, Vec b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator-(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator*(double k, Vec a) { return {k * a[0], k * a[1], k * a[2]}; }
double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
Vec vec(const float v[3]) { return {v[0], v[1], v[2]}; }

struct Ball {
  Vec centre;
  double radius;
};

// A generated shape in world coordinates, its body at position with identity rotation.
std::vector<Ball> placed(const char* name, Vec position) {
  const Shape* shape = shape_load(name);
  EXPECT_NE(shape, nullptr) << name;
  std::vector<Ball> out;
  if (shape)
    for (int i = 0; i < shape->sphere_count; i++) out.push_back({position + vec(shape->spheres[i].centre), shape->spheres[i].radius});
  return out;
}

// Distance between a sphere's surface and a tyre: a torus round the axle (1, 0, 0).
double tyre_gap(const Ball& b, Vec wheel_centre, const BikeWheelSpec& w) {
  Vec d = b.centre - wheel_centre;
  d[0] = 0;
  const Vec rim = wheel_centre + (w.ring_radius / length(d)) * d;
  return length(b.centre - rim) - w.tyre_radius - b.radius;
}

class ShapeDesignTest : public DataFolders {
 protected:
  void SetUp() override {
    DataFolders::SetUp();
    DataPack pack;
    mkdata_default_pack(&pack);
    ASSERT_EQ(mkdata_write_pack(pack, installed), 1);
  }

  struct Pose {
    std::vector<Ball> frame, fork_upper, fork_lower, swing_arm, rider, front_wheel, rear_wheel;
  };
  static Pose reference_pose(const BikeSpec& s) {
    const char* const* f = s.part_files;
    return {placed(f[BIKE_FILE_FRAME_SHAPE], vec(s.frame_position)),
            placed(f[BIKE_FILE_FORK_UPPER_SHAPE], vec(s.fork_upper_position)),
            placed(f[BIKE_FILE_FORK_LOWER_SHAPE], vec(s.fork_lower_position)),
            placed(f[BIKE_FILE_SWING_ARM_SHAPE], vec(s.swing_arm_position)),
            placed(f[BIKE_FILE_RIDER_SHAPE], vec(s.rider_position)),
            placed(f[BIKE_FILE_FRONT_WHEEL_SHAPE], vec(s.front_wheel.position)),
            placed(f[BIKE_FILE_REAR_WHEEL_SHAPE], vec(s.rear_wheel.position))};
  }
};

TEST_F(ShapeDesignTest, EveryShapeFileOfTheBikeTableIsInTheData) {
  int shape_files = 0;
  for (int m = 0; m < bikespec_count(); m++)
    for (const char* name : bikespec_at(m)->part_files) {
      const std::string file = name;
      if (file.size() < 4 || file.substr(file.size() - 4) != ".shp") continue;
      shape_files++;
      const Shape* shape = shape_load(name);
      ASSERT_NE(shape, nullptr) << bikespec_at(m)->name << ": " << name;
      EXPECT_GT(shape->sphere_count, 0) << name;
    }
  EXPECT_EQ(shape_files, 7 * BIKESPEC_COUNT);
  const Shape* gate = shape_load("@startgate.shp");
  ASSERT_NE(gate, nullptr);
  EXPECT_GT(gate->sphere_count, 0);
}

TEST_F(ShapeDesignTest, TheWriterAndTheReaderAgree) {
  const ShapeSphere spheres[] = {{{1.25f, -0.5f, 3}, 0.3333f, 0.8f, 25000, 2500}, {{0, 0, -0.0625f}, 2, 1, 5, 0.5f}};
  const std::string path = tmp.write("written.shp", mkdata_shape(spheres));
  const Shape* shape = shape_load(path.c_str());
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->sphere_count, 2);
  for (int i = 0; i < 2; i++) {
    for (int k = 0; k < 3; k++) EXPECT_NEAR(shape->spheres[i].centre[k], spheres[i].centre[k], 1e-4);
    EXPECT_NEAR(shape->spheres[i].radius, spheres[i].radius, 1e-4);
    EXPECT_NEAR(shape->spheres[i].friction, spheres[i].friction, 1e-2);
    EXPECT_EQ(shape->spheres[i].stiffness, spheres[i].stiffness);
    EXPECT_NEAR(shape->spheres[i].damping, spheres[i].damping, 0.5);
  }
}

// Only the tyres meet the ground: every sphere of the parts that collide with the terrain
// stays above the plane through the tyres' lowest points, however the bike is rolled up to
// 50 degrees either way about the line through those points.
TEST_F(ShapeDesignTest, TerrainMeetingPartsClearTheTyrePlaneWhenRolled) {
  for (int m = 0; m < bikespec_count(); m++) {
    const BikeSpec& s = *bikespec_at(m);
    SCOPED_TRACE(s.name);
    const Pose pose = reference_pose(s);
    const Vec down = {0, -1, 0};
    const Vec front_low = vec(s.front_wheel.position) + (s.front_wheel.ring_radius + s.front_wheel.tyre_radius) * down;
    const Vec rear_low = vec(s.rear_wheel.position) + (s.rear_wheel.ring_radius + s.rear_wheel.tyre_radius) * down;
    const Vec axis = (1 / length(rear_low - front_low)) * (rear_low - front_low);
    Vec up = cross(axis, {1, 0, 0});
    if (up[1] < 0) up = -1.0 * up;
    up = (1 / length(up)) * up;

    // The wheel shapes, which only meet other bikes, reach down to that plane.
    for (const auto* wheel : {&pose.front_wheel, &pose.rear_wheel}) {
      double lowest = 1e9;
      for (const Ball& b : *wheel) lowest = std::min(lowest, dot(b.centre - front_low, up) - b.radius);
      EXPECT_NEAR(lowest, 0, 2e-3);
    }

    for (const auto* part : {&pose.frame, &pose.fork_upper, &pose.fork_lower, &pose.swing_arm, &pose.rider}) {
      ASSERT_FALSE(part->empty());
      for (int degrees = -50; degrees <= 50; degrees++) {
        const double a = degrees * std::numbers::pi / 180;
        for (const Ball& b : *part) {
          // Rodrigues' rotation of the centre about the line.
          const Vec p = b.centre - front_low;
          const Vec rolled = std::cos(a) * p + std::sin(a) * cross(axis, p) + (1 - std::cos(a)) * dot(axis, p) * axis;
          EXPECT_GT(dot(rolled, up) - b.radius, 0.05)
              << "sphere at (" << b.centre[0] << ", " << b.centre[1] << ", " << b.centre[2] << ") rolled " << degrees;
        }
      }
    }
  }
}

// The rider's shape collides with the frame's and the forks' in a crash; seated it must
// touch none of them.
TEST_F(ShapeDesignTest, NoRiderSphereOverlapsAFrameOrForkSphere) {
  for (int m = 0; m < bikespec_count(); m++) {
    const BikeSpec& s = *bikespec_at(m);
    SCOPED_TRACE(s.name);
    const Pose pose = reference_pose(s);
    for (const auto* part : {&pose.frame, &pose.fork_upper, &pose.fork_lower})
      for (const Ball& r : pose.rider)
        for (const Ball& b : *part) EXPECT_GT(length(r.centre - b.centre) - r.radius - b.radius, 0.1);
  }
}

TEST_F(ShapeDesignTest, WheelShapesAreRingsOfTyreSpheres) {
  const BikeSpec& s = *bikespec_at(0);
  for (const auto& [name, w] : {std::pair{"@front_wheel.shp", s.front_wheel}, std::pair{"@rear_wheel.shp", s.rear_wheel}}) {
    SCOPED_TRACE(name);
    const std::vector<Ball> ring = placed(name, {0, 0, 0});
    ASSERT_GE(ring.size(), 8u);
    std::vector<double> angles;
    for (const Ball& b : ring) {
      EXPECT_NEAR(b.centre[0], 0, 1e-6);
      EXPECT_NEAR(std::hypot(b.centre[1], b.centre[2]), w.ring_radius, 1e-3);
      EXPECT_NEAR(b.radius, w.tyre_radius, 1e-3);
      angles.push_back(std::atan2(b.centre[2], b.centre[1]));
    }
    // Neighbours overlap, so the ring has no gap another bike's part could slip through.
    std::sort(angles.begin(), angles.end());
    angles.push_back(angles.front() + 2 * std::numbers::pi);
    for (size_t i = 1; i < angles.size(); i++)
      EXPECT_LT(2 * w.ring_radius * std::sin((angles[i] - angles[i - 1]) / 2), 2 * w.tyre_radius);
  }
}

// The start gate stands 3 ft ahead of its slot (local +z toward the bikes) and the front
// row's origin 0.0625 x 10 ft behind the slot. Its own pose is the dropped gate; standing,
// the race turns it by 3 pi / 16 about local x with the bike-side end raised.
constexpr double GATE_AHEAD_OF_SLOT = 3, FRONT_ROW_BEHIND_SLOT = 0.625, GATE_STANDING = 3 * std::numbers::pi / 16;

std::vector<Ball> gate_at(double angle) {
  std::vector<Ball> out;
  const double c = std::cos(angle), s = std::sin(angle);
  for (const Ball& b : placed("@startgate.shp", {0, 0, 0}))
    out.push_back({{b.centre[0], c * b.centre[1] + s * b.centre[2], -s * b.centre[1] + c * b.centre[2]}, b.radius});
  return out;
}

// The front row's bike in gate coordinates, shifted by dz along z, its front axle at the
// given height above the ground (from a settled tyre to the placing's first lift).
struct FrontRow {
  const BikeSpec& s;
  Vec origin(double axle_height, double dz) const {
    return {0, axle_height - s.front_wheel.position[1], GATE_AHEAD_OF_SLOT + FRONT_ROW_BEHIND_SLOT + dz};
  }
  Vec axle(double axle_height, double dz) const { return origin(axle_height, dz) + vec(s.front_wheel.position); }
  // From a tyre pressed 0.1 ft into the ground up to the placing's first lift (0.25 ft
  // above the reference pose), or up to a tyre just resting on the ground.
  std::vector<double> axle_heights(bool settled = false) const {
    std::vector<double> out;
    const double outer = s.front_wheel.ring_radius + s.front_wheel.tyre_radius;
    const double top = settled ? outer : s.front_wheel.position[1] + 0.25;
    for (double h = outer - 0.1; h <= top + 1e-9; h += 0.025) out.push_back(h);
    return out;
  }
};

double front_tyre_gap(const std::vector<Ball>& gate, const FrontRow& row, double axle_height, double dz) {
  double gap = 1e9;
  for (const Ball& b : gate) gap = std::min(gap, tyre_gap(b, row.axle(axle_height, dz), row.s.front_wheel));
  return gap;
}

TEST_F(ShapeDesignTest, TheFrontTyreStandsAbout3Point6FeetFromTheGate) {
  for (int m = 0; m < bikespec_count(); m++) {
    const FrontRow row{*bikespec_at(m)};
    const double front = row.axle(1, 0)[2] - row.s.front_wheel.ring_radius - row.s.front_wheel.tyre_radius;
    EXPECT_NEAR(front, 3.6, 0.1) << row.s.name;
  }
}

TEST_F(ShapeDesignTest, TheFallingGateClearsTheFrontRowBike) {
  const FrontRow row{*bikespec_at(0)};
  const Pose pose = reference_pose(row.s);
  for (int step = 0; step <= 64; step++) {
    const double angle = GATE_STANDING * step / 64;
    const std::vector<Ball> gate = gate_at(angle);
    for (double h : row.axle_heights()) {
      EXPECT_GT(front_tyre_gap(gate, row, h, 0), 0.05) << "angle " << angle << ", axle at " << h;
      // Nothing else of the bike comes near it either.
      const Vec origin = row.origin(h, 0);
      for (const auto* part : {&pose.frame, &pose.fork_upper, &pose.fork_lower, &pose.swing_arm, &pose.rider})
        for (const Ball& p : *part)
          for (const Ball& g : gate) ASSERT_GT(length(origin + p.centre - g.centre) - p.radius - g.radius, 0.3);
      for (const Ball& g : gate)
        ASSERT_GT(tyre_gap(g, origin + vec(row.s.rear_wheel.position), row.s.rear_wheel), 1);
    }
  }
}

TEST_F(ShapeDesignTest, TheStandingGateHoldsACreepingFrontTyreAboveItsAxle) {
  const FrontRow row{*bikespec_at(0)};
  const std::vector<Ball> gate = gate_at(GATE_STANDING);
  for (double h : row.axle_heights(true)) {
    SCOPED_TRACE("axle at " + std::to_string(h));
    double moved = 0;
    while (moved < 1 && front_tyre_gap(gate, row, h, -moved) > 0) moved += 0.005;
    EXPECT_GT(moved, 0.05);
    EXPECT_LE(moved, 0.5);
    // Every sphere it meets there stands above the axle, so the tyre cannot climb it.
    for (const Ball& b : gate)
      if (tyre_gap(b, row.axle(h, -moved), row.s.front_wheel) <= 0) {
        EXPECT_GT(b.centre[1], h);
      }
  }
}

// Bikes ride over the dropped gate, which lies ahead of the front row's tyres.
TEST_F(ShapeDesignTest, TheDroppedGateLiesLowAcrossTheSlot) {
  const FrontRow row{*bikespec_at(0)};
  const double tyre_front = row.axle(1, 0)[2] - row.s.front_wheel.ring_radius - row.s.front_wheel.tyre_radius;
  double left = 1e9, right = -1e9;
  for (const Ball& b : gate_at(0)) {
    EXPECT_LE(b.centre[1] + b.radius, 0.25);
    EXPECT_LT(b.centre[2] + b.radius, tyre_front);
    left = std::min(left, b.centre[0] - b.radius);
    right = std::max(right, b.centre[0] + b.radius);
  }
  EXPECT_LE(left, -1.5);
  EXPECT_GE(right, 1.5);
}

}  // namespace
