// The bike code's own ground height agrees with the terrain's triangles everywhere.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "collide/collide.h"
#include "terrain/terrain.h"
#include "util/util.h"

namespace {

// A 9 x 9 grid of spacing 2.5 ft in which no cell is planar, so a wrong diagonal or a
// wrong triangle shows.
struct Field {
  static constexpr int W = 9;
  static constexpr float SPACING = 2.5f;
  std::vector<float> heights = std::vector<float>(W * W);
  Terrain t{};
  Field() {
    for (int j = 0; j < W; j++)
      for (int i = 0; i < W; i++)
        heights[j * W + i] = static_cast<float>((i * 5 + j * 3) % 7) * 1.5f + 0.125f * static_cast<float>(i * j) - 4;
    t.heights = heights.data();
    t.samples_per_side = W;
    t.spacing = SPACING;
  }
  float at(int i, int j) const { return heights[j * W + i]; }
};

float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(mt_next() >> 8) / 16777216.0f; }

TEST(ContactGroundHeight, EqualsTheTerrainHeightAtRandomPoints) {
  Field f;
  mt_seed(4114);
  const float extent = (Field::W - 1) * Field::SPACING;
  for (int n = 0; n < 20000; n++) {
    // Mostly inside, a fifth of them out to two cells beyond every side.
    const float margin = n % 5 == 0 ? 2 * Field::SPACING : 0;
    const float x = uniform(-margin, extent + margin), z = uniform(-margin, extent + margin);
    ASSERT_NEAR(contact_ground_height(&f.t, x, z), terrain_height(&f.t, x, z), 1e-4f) << x << ", " << z;
  }
}

TEST(ContactGroundHeight, SamplesAndBothTrianglesOnEveryCellDiagonal) {
  Field f;
  const float s = Field::SPACING;
  for (int j = 0; j < Field::W; j++)
    for (int i = 0; i < Field::W; i++) EXPECT_FLOAT_EQ(contact_ground_height(&f.t, i * s, j * s), f.at(i, j));
  for (int j = 0; j + 1 < Field::W; j++)
    for (int i = 0; i + 1 < Field::W; i++) {
      const bool even = (i + j) % 2 == 0;
      // The cut diagonal: even cells from (i, j) to (i + 1, j + 1), odd ones from (i + 1, j)
      // to (i, j + 1). Along it the height is the straight line between its two samples.
      const float h0 = even ? f.at(i, j) : f.at(i + 1, j), h1 = even ? f.at(i + 1, j + 1) : f.at(i, j + 1);
      for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        const float a = even ? t : 1 - t, b = t;
        const float x = (static_cast<float>(i) + a) * s, z = (static_cast<float>(j) + b) * s;
        const float expected = h0 + t * (h1 - h0);
        EXPECT_NEAR(contact_ground_height(&f.t, x, z), expected, 1e-4f) << i << ", " << j << " at " << t;
        EXPECT_NEAR(contact_ground_height(&f.t, x, z), terrain_height(&f.t, x, z), 1e-4f);
        // Just off the diagonal on either side the two triangles meet it continuously.
        for (float off : {-1e-3f, 1e-3f})
          EXPECT_NEAR(contact_ground_height(&f.t, x + off, z - off), expected, 0.05f);
      }
      // The other diagonal's midpoint is not the mean of its corners: the fixture bends.
      const float o0 = even ? f.at(i + 1, j) : f.at(i, j), o1 = even ? f.at(i, j + 1) : f.at(i + 1, j + 1);
      ASSERT_NE((o0 + o1) / 2, (h0 + h1) / 2) << "planar cell " << i << ", " << j;
    }
}

TEST(ContactGroundHeight, OutsideTheGridTheEdgeHeightsContinue) {
  Field f;
  const float s = Field::SPACING, last = (Field::W - 1) * s;
  const struct {
    float x, z, same_x, same_z;
  } cases[] = {
      {-3, 4, 0, 4},          // left of the grid: the first column's heights
      {-1000, 7.5f, 0, 7.5f},
      {last + 4, 11, last, 11},
      {6, -0.5f, 6, 0},
      {9, last + 30, 9, last},
      {-5, -5, 0, 0},
      {last + 1, last + 1, last, last},
      {1e30f, -1e30f, last, 0},  // far away still reads the grid's corner
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(contact_ground_height(&f.t, c.x, c.z), contact_ground_height(&f.t, c.same_x, c.same_z), 1e-4f)
        << c.x << ", " << c.z;
    EXPECT_NEAR(contact_ground_height(&f.t, c.x, c.z), terrain_height(&f.t, c.x, c.z), 1e-4f) << c.x << ", " << c.z;
  }
  EXPECT_FLOAT_EQ(contact_ground_height(&f.t, -2, 0), f.at(0, 0));
  EXPECT_FLOAT_EQ(contact_ground_height(&f.t, -2, 2 * s), f.at(0, 2));
  // A position gone to NaN in a blown-up simulation still reads inside the grid.
  EXPECT_TRUE(std::isfinite(contact_ground_height(&f.t, NAN, 3)));
}

}  // namespace
