// Height, normal and ground frame of the height field. The bikes' wheel contacts, the
// full-detail mesh and every placed object use this one cell split, so they agree.
#include <cmath>
#include <utility>

#include "terrain/terrain.h"

namespace {

// h0 is the height at the right-angle corner (xa, za), h1 at (xb, za) and h2 at (xa, zb). u and v
// run from that corner along x and z, with u + v at most 1.
struct Triangle {
  int xa, xb, za, zb;  // unclamped grid positions of the corners
  float u, v;
  float h0, h1, h2;
};

float sample(const Terrain* t, int i, int j) {
  const int last = t->samples_per_side - 1;
  i = i < 0 ? 0 : (i > last ? last : i);
  j = j < 0 ? 0 : (j > last ? last : j);
  return t->heights[j * t->samples_per_side + i];
}

// Keeps a grid coordinate where floor() fits an int. Beyond the border every corner
// reads the border samples, so the result does not change for any finite input.
float bound(float f, const Terrain* t) {
  const float lo = -4.0f, hi = static_cast<float>(t->samples_per_side + 4);
  // Written as a negated test so that NaN, which fails the comparison, ends up at lo and does not
  // reach the cast to int.
  if (!(f > lo)) return lo;
  if (!(f < hi)) return hi;
  return f;
}

Triangle triangle_under(const Terrain* t, float x, float z) {
  const float inv = 1.0f / t->spacing;
  const float fx = bound(x * inv, t), fz = bound(z * inv, t);
  const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fz));
  Triangle tri;
  tri.u = fx - static_cast<float>(i);
  tri.v = fz - static_cast<float>(j);
  // Picks the right-angle corner of the low-z triangle: (i + 1, j) in even cells, (i, j) in odd
  // ones. With spacing 1, the point (2.75, 0.5) lies in even cell (2, 0), so xa = 3, u = 0.25 and
  // v = 0.5.
  if ((i & 1) == (j & 1)) {
    tri.xa = i + 1;
    tri.xb = i;
    tri.u = 1.0f - tri.u;
  } else {
    tri.xa = i;
    tri.xb = i + 1;
  }
  tri.za = j;
  tri.zb = j + 1;
  // Past the diagonal the opposite corner takes over; swapping the ends and mirroring u and v lets
  // the same formulas serve both halves.
  if (tri.u + tri.v > 1.0f) {
    std::swap(tri.xa, tri.xb);
    std::swap(tri.za, tri.zb);
    tri.u = 1.0f - tri.u;
    tri.v = 1.0f - tri.v;
  }
  tri.h0 = sample(t, tri.xa, tri.za);
  tri.h1 = sample(t, tri.xb, tri.za);
  tri.h2 = sample(t, tri.xa, tri.zb);
  return tri;
}

void normalise(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0) {
    const float inv = 1.0f / length;
    for (int k = 0; k < 3; k++) v[k] *= inv;
  }
}

void cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

float terrain_height(const Terrain* t, float x, float z) {
  const Triangle tri = triangle_under(t, x, z);
  return tri.h0 + tri.u * (tri.h1 - tri.h0) + tri.v * (tri.h2 - tri.h0);
}

void terrain_normal_at(const Terrain* t, float x, float z, float normal[3]) {
  const Triangle tri = triangle_under(t, x, z);
  const float e1[3] = {static_cast<float>(tri.xb - tri.xa) * t->spacing, tri.h1 - tri.h0, 0.0f};
  const float e2[3] = {0.0f, tri.h2 - tri.h0, static_cast<float>(tri.zb - tri.za) * t->spacing};
  cross(e1, e2, normal);
  // The edges point either way along x and z, depending on the triangle, so the cross product may
  // face down. The result is not of unit length.
  if (normal[1] < 0)
    for (int k = 0; k < 3; k++) normal[k] = -normal[k];
}

void terrain_ground_matrix(float matrix[3][3], float x, float z, float yaw) {
  if (yaw >= 3.25f) {
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 3; c++) matrix[r][c] = r == c ? 1.0f : 0.0f;
    return;
  }
  float right[3] = {std::cos(yaw), 0.0f, -std::sin(yaw)};
  float up[3] = {0.0f, 1.0f, 0.0f};
  if (yaw > -2.0f * static_cast<float>(M_PI)) {
    // The steps are measured again as x1 - x and z1 - z because adding 1 to a large coordinate
    // rounds. A rise of 0.5 along x with z flat gives up = (-0.5, 1, 0) before normalising.
    const float x1 = x + 1.0f, z1 = z + 1.0f;
    const float h0 = terrain_height(terrain, x, z);
    const float hx = terrain_height(terrain, x1, z);
    const float hz = terrain_height(terrain, x, z1);
    const float dx = x1 - x, dz = z1 - z;
    up[0] = -(hx - h0) * dz;
    up[1] = dx * dz;
    up[2] = -(hz - h0) * dx;
    normalise(up);
  }
  float forward[3];
  // right starts as the level yaw direction. It is rebuilt from up and forward afterwards, because
  // on a slope it need not be perpendicular to up.
  cross(right, up, forward);
  normalise(forward);
  cross(up, forward, right);
  normalise(up);
  for (int r = 0; r < 3; r++) {
    matrix[r][0] = right[r];
    matrix[r][1] = up[r];
    matrix[r][2] = forward[r];
  }
}
