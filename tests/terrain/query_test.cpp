// Height, normal and ground-frame queries on small hand-made height fields.
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "terrain/terrain.h"

namespace {

// A w x w grid (w = 5: N would be 1, which the queries do not care about).
struct Field {
  std::vector<float> heights;
  Terrain t{};
  Field(int w, float spacing, float (*height)(int i, int j)) : heights(static_cast<size_t>(w * w)) {
    for (int j = 0; j < w; j++)
      for (int i = 0; i < w; i++) heights[static_cast<size_t>(j * w + i)] = height(i, j);
    t.heights = heights.data();
    t.samples_per_side = w;
    t.spacing = spacing;
  }
  float at(int i, int j) const { return heights[static_cast<size_t>(j * t.samples_per_side + i)]; }
};

// Every sample different and no cell planar.
float bumpy(int i, int j) { return static_cast<float>((i * 7 + j * 13) % 11) + 0.25f * static_cast<float>(i * j); }

TEST(TerrainQuery, CellCentreIsTheMeanOfTheCutDiagonal) {
  Field f(5, 2.0f, bumpy);
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++) {
      const float x = (static_cast<float>(i) + 0.5f) * 2.0f, z = (static_cast<float>(j) + 0.5f) * 2.0f;
      const float expected = (i + j) % 2 == 0 ? (f.at(i, j) + f.at(i + 1, j + 1)) / 2 : (f.at(i + 1, j) + f.at(i, j + 1)) / 2;
      const float other = (i + j) % 2 == 0 ? (f.at(i + 1, j) + f.at(i, j + 1)) / 2 : (f.at(i, j) + f.at(i + 1, j + 1)) / 2;
      ASSERT_NE(expected, other) << "fixture cell is planar";
      EXPECT_NEAR(terrain_height(&f.t, x, z), expected, 1e-5f) << i << "," << j;
    }
}

TEST(TerrainQuery, SamplesEdgesAndTriangleInteriors) {
  Field f(5, 2.0f, bumpy);
  // At every sample the height is that sample.
  for (int j = 0; j < 5; j++)
    for (int i = 0; i < 5; i++) EXPECT_FLOAT_EQ(terrain_height(&f.t, 2.0f * i, 2.0f * j), f.at(i, j));
  // Halfway along a cell edge: the mean of its two corners.
  EXPECT_NEAR(terrain_height(&f.t, 3.0f, 2.0f), (f.at(1, 1) + f.at(2, 1)) / 2, 1e-5f);
  EXPECT_NEAR(terrain_height(&f.t, 2.0f, 3.0f), (f.at(1, 1) + f.at(1, 2)) / 2, 1e-5f);
  // Cell (1, 1) (even): cut (1,1)-(2,2). The point at a quarter across from (1,1) toward
  // (2,1) and a tenth up lies in triangle (1,1), (2,1), (2,2).
  {
    const float u = 0.75f, v = 0.1f;  // fractions inside the cell
    const float h = f.at(1, 1) + u * (f.at(2, 1) - f.at(1, 1)) + v * (f.at(2, 2) - f.at(2, 1));
    EXPECT_NEAR(terrain_height(&f.t, 2.0f * (1 + u), 2.0f * (1 + v)), h, 1e-4f);
  }
  // Cell (1, 0) (odd): cut (2,0)-(1,1). Low corner triangle (1,0), (2,0), (1,1).
  {
    const float u = 0.2f, v = 0.3f;
    const float h = f.at(1, 0) + u * (f.at(2, 0) - f.at(1, 0)) + v * (f.at(1, 1) - f.at(1, 0));
    EXPECT_NEAR(terrain_height(&f.t, 2.0f * (1 + u), 2.0f * v), h, 1e-4f);
  }
}

TEST(TerrainQuery, OutsideTheGridTheBorderExtendsFlat) {
  Field f(5, 2.0f, bumpy);
  const struct {
    float x, z, same_x, same_z;
  } cases[] = {
      {-3.0f, 3.0f, 0.0f, 3.0f},      // left of column 0
      {-1000.0f, 5.0f, 0.0f, 5.0f},   // far left
      {11.5f, 1.0f, 8.0f, 1.0f},      // right of the last column
      {3.0f, -0.5f, 3.0f, 0.0f},      // below row 0
      {5.0f, 9.0f, 5.0f, 8.0f},       // above the last row
      {-5.0f, -5.0f, 0.0f, 0.0f},     // corner
      {1e30f, 1e30f, 8.0f, 8.0f},     // absurdly far away
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(terrain_height(&f.t, c.x, c.z), terrain_height(&f.t, c.same_x, c.same_z), 1e-4f) << c.x << "," << c.z;
    float n[3];
    terrain_normal_at(&f.t, c.x, c.z, n);
    EXPECT_GT(n[1], 0) << c.x << "," << c.z;
  }
  EXPECT_TRUE(std::isfinite(terrain_height(&f.t, NAN, 2.0f)));
}

TEST(TerrainQuery, NormalMatchesFiniteDifferencesInsideEachTriangle) {
  Field f(5, 3.0f, bumpy);
  const float s = f.t.spacing;
  // Two points of every cell, one in each triangle and away from the cut and the edges.
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++)
      for (const auto& p : {std::pair{0.3f, 0.2f}, std::pair{0.7f, 0.8f}}) {
      const float x = (static_cast<float>(i) + p.first) * s, z = (static_cast<float>(j) + p.second) * s;
      float n[3];
      terrain_normal_at(&f.t, x, z, n);
      EXPECT_FLOAT_EQ(n[1], s * s);
      // Small steps stay in the triangle for these points, so the slope is exact.
      const float d = 0.01f;
      const float h = terrain_height(&f.t, x, z);
      const float dhdx = (terrain_height(&f.t, x + d, z) - h) / d;
      const float dhdz = (terrain_height(&f.t, x, z + d) - h) / d;
      EXPECT_NEAR(-n[0] / n[1], dhdx, 0.05f) << x << "," << z;
      EXPECT_NEAR(-n[2] / n[1], dhdz, 0.05f) << x << "," << z;
    }
}

TEST(TerrainQuery, FlatGroundNormalIsSpacingSquaredUp) {
  Field f(5, 2.5f, [](int, int) { return 7.0f; });
  float n[3];
  terrain_normal_at(&f.t, 3.3f, 4.4f, n);
  EXPECT_FLOAT_EQ(n[0], 0);
  EXPECT_FLOAT_EQ(n[1], 6.25f);
  EXPECT_FLOAT_EQ(n[2], 0);
}

void expect_identity(float m[3][3]) {
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) EXPECT_NEAR(m[r][c], r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
}

TEST(TerrainQuery, GroundMatrixAtOrdinaryAndSpecialYaws) {
  Terrain* saved = terrain;
  Field flat(5, 2.0f, [](int, int) { return 3.0f; });
  // Rises 1 ft per foot along x.
  Field slope(9, 1.0f, [](int i, int) { return static_cast<float>(i); });
  float m[3][3];

  terrain = &flat.t;
  terrain_ground_matrix(m, 3, 3, 0);
  expect_identity(m);
  terrain_ground_matrix(m, 3, 3, static_cast<float>(M_PI) / 2);
  // Turned a quarter: right axis (0, 0, -1), forward (1, 0, 0).
  EXPECT_NEAR(m[2][0], -1, 1e-6f);
  EXPECT_NEAR(m[0][2], 1, 1e-6f);
  EXPECT_NEAR(m[1][1], 1, 1e-6f);

  terrain = &slope.t;
  terrain_ground_matrix(m, 3.5f, 3.5f, 4.0f);
  expect_identity(m);
  terrain_ground_matrix(m, 3.5f, 3.5f, -7.0f);
  EXPECT_NEAR(m[0][1], 0, 1e-6f);
  EXPECT_NEAR(m[1][1], 1, 1e-6f);
  EXPECT_NEAR(m[2][1], 0, 1e-6f);
  // Yaw 0 on the slope: up is the plane normal (-1, 1, 0)/sqrt 2, forward stays +z, and
  // the three axes are orthonormal.
  terrain_ground_matrix(m, 3.5f, 3.5f, 0);
  EXPECT_NEAR(m[0][1], -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(m[1][1], std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(m[2][2], 1, 1e-5f);
  for (int a = 0; a < 3; a++)
    for (int b = 0; b < 3; b++) {
      float dot = 0;
      for (int r = 0; r < 3; r++) dot += m[r][a] * m[r][b];
      EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f) << a << "," << b;
    }
  terrain = saved;
}

}  // namespace
