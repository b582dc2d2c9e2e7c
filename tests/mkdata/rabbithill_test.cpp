// The built-in track loads through the game's own readers and rides like a circuit:
// level start area, checkpoints on dirt in riding order, sane heights.
#include <cmath>
#include <memory>
#include <set>

#include "fs/fs_fixture.h"
#include "mkdata/mkdata.h"
#include "mkdata/track_internal.h"
#include "terrain/terrain.h"
#include "track/track.h"

namespace {

class Rabbithill : public DataFolders {
 protected:
  static inline std::vector<DataFile>* files = nullptr;
  static inline std::vector<TrackPoint>* path = nullptr;
  std::unique_ptr<Terrain> t = std::make_unique<Terrain>();

  static void SetUpTestSuite() {
    files = new std::vector<DataFile>;
    mkdata_shared_textures(files);
    mkdata_track(mkdata_rabbithill(), files);
    path = new std::vector<TrackPoint>(mkdata_track_path(mkdata_rabbithill()));
  }
  static void TearDownTestSuite() {
    delete files;
    delete path;
  }
  void SetUp() override {
    DataFolders::SetUp();
    for (const DataFile& f : *files) put_installed(f.name, f.bytes);
    fs_build_index();
    ASSERT_EQ(terrain_load_files(t.get(), "@rabbithill", 1), 1);
    gates_load("@rabbithill/timing_gates");
  }
  void TearDown() override {
    gates_free();
    terrain_free(t.get());
    DataFolders::TearDown();
  }
  float ground(float x, float z) const { return terrain_height(t.get(), x, z); }
  // Arc length of the centre-line point nearest to (x, z), and its distance.
  static float arc_of(float x, float z, float* distance = nullptr) {
    float best = 1e30f, s = 0;
    for (const TrackPoint& p : *path) {
      const float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
      if (d < best) best = d, s = p.s;
    }
    if (distance) *distance = std::sqrt(best);
    return s;
  }
};

TEST_F(Rabbithill, ShapeOfTheFieldAndOfTheLap) {
  EXPECT_EQ(t->size_exponent, 8);
  EXPECT_FLOAT_EQ(t->extent, 1024);
  const int w = t->samples_per_side;
  float low = 1e9f, high = -1e9f, steepest = 0;
  for (int j = 0; j < w; j++)
    for (int i = 0; i < w; i++) {
      const float h = t->heights[j * w + i];
      low = std::min(low, h), high = std::max(high, h);
      if (i > 0) steepest = std::max(steepest, std::fabs(h - t->heights[j * w + i - 1]) / t->spacing);
    }
  EXPECT_GT(low, 1.0f);     // clear of the header's range on both sides
  EXPECT_LT(high, 99.0f);
  EXPECT_GT(high - low, 10.0f);  // a hill, not a table
  EXPECT_LT(steepest, 1.2f);     // no cliffs: at most about 50 degrees anywhere
  const float lap = path->back().s;
  EXPECT_GT(lap, 3000);
  EXPECT_LT(lap, 4200);
  // The loop closes.
  EXPECT_LT(std::hypot(path->back().x - path->front().x, path->back().z - path->front().z), 2.0f);
}

TEST_F(Rabbithill, StartGatesStandOnLevelGroundWithRoomBehind) {
  ASSERT_GE(start_gate_count, 36);
  ASSERT_LE(start_gate_count, 44);
  const float a = start_gates[0].angle;
  const float fx = -std::sin(a), fz = -std::cos(a);  // the riders' facing
  const float level = ground(start_gates[0].position[0], start_gates[0].position[2]);
  for (int k = 0; k < start_gate_count; k++) {
    const StartingGate& g = start_gates[k];
    EXPECT_FLOAT_EQ(g.angle, a);
    EXPECT_FLOAT_EQ(g.position[1], 0);  // height above the ground
    if (k > 0) {
      EXPECT_NEAR(std::hypot(g.position[0] - start_gates[k - 1].position[0], g.position[2] - start_gates[k - 1].position[2]), 4, 0.01);
    }
    // The gate 3 ft ahead, the slot, and four rows 10 ft apart behind it.
    for (float along : {3.0f, 0.0f, -10.6f, -20.6f, -30.6f, -40.6f}) {
      const float x = g.position[0] + fx * along, z = g.position[2] + fz * along;
      EXPECT_NEAR(ground(x, z), level, 0.02f) << "gate " << k << " at " << along;
      float n[3];
      terrain_normal_at(t.get(), x, z, n);
      EXPECT_NEAR(n[0] / n[1], 0, 0.01f);
      EXPECT_NEAR(n[2] / n[1], 0, 0.01f);
    }
  }
  // They face along the start straight.
  const TrackPoint& at = (*path)[static_cast<size_t>(arc_of(start_gates[20].position[0], start_gates[20].position[2]))];
  EXPECT_NEAR(std::cos(at.heading) * fx + std::sin(at.heading) * fz, 1, 1e-3);
}

TEST_F(Rabbithill, CheckpointsOnDirtInRidingOrderAndApart) {
  ASSERT_GE(checkpoint_count, 3);
  ASSERT_LE(checkpoint_count, 5);
  for (int k = 0; k < checkpoint_count; k++) {
    const Checkpoint& c = checkpoints[k];
    const int s = terrain_tiles_per_side(t.get());
    const int tile = t->tile_map[static_cast<int>(c.point[2] / t->tile_size) * s + static_cast<int>(c.point[0] / t->tile_size)];
    EXPECT_EQ(t->tile_descriptor[tile], 0) << "checkpoint " << k << " is not on dirt";
    float off_line;
    const float arc = arc_of(c.point[0], c.point[2], &off_line);
    EXPECT_LT(off_line, 1.0f);
    EXPECT_GE(c.width, 15);  // at least half the track's width
    // Its offset points along the riding direction.
    const TrackPoint& p = (*path)[static_cast<size_t>(arc)];
    EXPECT_GT((std::cos(p.heading) * c.offset[0] + std::sin(p.heading) * c.offset[2]) / std::hypot(c.offset[0], c.offset[2]), 0.99);
    // Nothing of the centre line but its own stretch lies within its pass area.
    for (const TrackPoint& q : *path) {
      const float d = std::hypot(q.x - c.point[0], q.z - c.point[2]);
      const float ds = std::min(std::fabs(q.s - arc), path->back().s - std::fabs(q.s - arc));
      if (d < c.width + 20) {
        ASSERT_LT(ds, c.width + 25) << "checkpoint " << k << " reaches the track at " << q.s;
      }
    }
    for (int m = 0; m < k; m++)
      EXPECT_GT(std::hypot(checkpoints[m].point[0] - c.point[0], checkpoints[m].point[2] - c.point[2]), c.width + checkpoints[m].width);
  }
  // Both laps end at the finish line (checkpoint 0) and visit every checkpoint once, in
  // riding order from the start gates.
  ASSERT_EQ(first_lap_count, checkpoint_count);
  ASSERT_EQ(normal_lap_count, checkpoint_count);
  const float start = arc_of(start_gates[0].position[0], start_gates[0].position[2]);
  for (int list : {0, 1}) {
    const int* entries = lap_plan + list * first_lap_count;
    EXPECT_EQ(entries[checkpoint_count - 1], 0);
    std::set<int> seen;
    float last = -1;
    for (int k = 0; k < checkpoint_count; k++) {
      ASSERT_LT(entries[k], LAP_NO_SWITCH);
      ASSERT_LT(entries[k], checkpoint_count);
      seen.insert(entries[k]);
      float arc = arc_of(checkpoints[entries[k]].point[0], checkpoints[entries[k]].point[2]) - start;
      if (arc < 0) arc += path->back().s;
      EXPECT_GT(arc, last) << "entry " << k;
      last = arc;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(checkpoint_count));
  }
}

TEST_F(Rabbithill, TimeTrialRestartSpotIsLevelAndLeadsToTheFinish) {
  // A restart puts the bike at the checkpoint of first-lap entry F - 2, facing its offset.
  const Checkpoint& c = checkpoints[lap_plan[first_lap_count - 2]];
  const float len = std::hypot(c.offset[0], c.offset[2]);
  const float h = ground(c.point[0], c.point[2]);
  for (float along = -15; along <= 30; along += 1) {
    const float x = c.point[0] + c.offset[0] / len * along, z = c.point[2] + c.offset[2] / len * along;
    EXPECT_NEAR(ground(x, z), h, 1.5f) << along;
  }
}

TEST_F(Rabbithill, TilesLightingAndPictures) {
  ASSERT_EQ(t->tile_count, 16);
  EXPECT_STREQ(t->tile_texture_name[0], "@rabbithill/dirt.png");
  EXPECT_EQ(t->tile_descriptor[1], (1 << 16) | (1 << 8));
  for (int mask = 1; mask < 15; mask++) EXPECT_EQ(t->tile_descriptor[1 + mask], (0 << 16) | (1 << 8) | mask) << mask;
  // Every transition sits between dirt and grass as its corners say.
  const int s = terrain_tiles_per_side(t.get());
  std::set<int> used;
  for (int k = 0; k < s * s; k++) used.insert(t->tile_map[k]);
  EXPECT_GE(used.size(), 10u);
  EXPECT_GT(t->friction[0][0], t->friction[1][0]);  // dirt grips better than grass
  EXPECT_EQ(t->roost[0][0].mode, 1);

  lighting_read("@rabbithill/lighting");
  EXPECT_EQ(lighting.has_file, 1);
  EXPECT_GT(lighting.sun_vector[1], 0.5f);
  EXPECT_GT(lighting.fog_density, 0);
  EXPECT_EQ(lighting.flares.count, 1);
  // The baked shading is lit from that sun: a face toward it is brighter than one away.
  const int w = t->samples_per_side;
  float best = -1, worst = 2;
  int bright = 0, dark = 0;
  for (int k = w + 1; k < w * w - w - 1; k += 7) {
    float n[3];
    terrain_normal_at(t.get(), static_cast<float>(k % w) * t->spacing + 0.1f, static_cast<float>(k / w) * t->spacing + 0.1f, n);
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float d = (n[0] * lighting.sun_vector[0] + n[1] * lighting.sun_vector[1] + n[2] * lighting.sun_vector[2]) / l;
    if (d > best) best = d, bright = k;
    if (d < worst) worst = d, dark = k;
  }
  EXPECT_GT(t->shading[3 * bright], t->shading[3 * dark]);
  lighting_free();

  for (const char* name : {"@rabbithill/desc", "@rabbithill/map.png", "@rabbithill/grass.png", "@rabbithill/dirt-grass-0110.png",
                           "@roost.png", "@sky-n.ppm", "@sky-env.ppm", "@flare-glow.png"}) {
    File* f = fs_open(name, "rb");
    EXPECT_NE(f, nullptr) << name;
    if (f) fs_close(f);
  }
  EXPECT_EQ(read_data("@rabbithill/desc"), "Rabbit Hill\n");
}

}  // namespace
