// The ground height under a point, read straight from the height grid.
#include <cmath>

#include "collide/collide.h"
#include "terrain/terrain.h"

namespace {

// Grid coordinate u, kept within a sample or two outside the grid (a NaN goes to the low
// end): out there the border heights continue, so the height is the same, and the floor
// below always fits an int.
float grid_coordinate(float u, int w) {
  const float lo = -2, hi = static_cast<float>(w) + 1;
  return u > lo ? (u < hi ? u : hi) : lo;
}

}  // namespace

float contact_ground_height(const Terrain* t, float x, float z) {
  const int w = t->samples_per_side;
  const float u = grid_coordinate(x / t->spacing, w), v = grid_coordinate(z / t->spacing, w);
  const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
  const float a = u - static_cast<float>(i), b = v - static_cast<float>(j);
  auto h = [t, w](int ci, int cj) {
    ci = ci < 0 ? 0 : (ci > w - 1 ? w - 1 : ci);
    cj = cj < 0 ? 0 : (cj > w - 1 ? w - 1 : cj);
    return t->heights[static_cast<size_t>(cj) * static_cast<size_t>(w) + static_cast<size_t>(ci)];
  };
  if ((i + j) % 2 != 0) {
    // Cut from (i + 1, j) to (i, j + 1).
    if (a + b <= 1) return h(i, j) + a * (h(i + 1, j) - h(i, j)) + b * (h(i, j + 1) - h(i, j));
    return h(i + 1, j + 1) + (1 - a) * (h(i, j + 1) - h(i + 1, j + 1)) + (1 - b) * (h(i + 1, j) - h(i + 1, j + 1));
  }
  // Cut from (i, j) to (i + 1, j + 1).
  if (b <= a) return h(i + 1, j) + (1 - a) * (h(i, j) - h(i + 1, j)) + b * (h(i + 1, j + 1) - h(i + 1, j));
  return h(i, j + 1) + a * (h(i + 1, j + 1) - h(i, j + 1)) + (1 - b) * (h(i, j) - h(i, j + 1));
}
