// Pictures of the tracks: the ground tiles (dirt, grass and the 14 blends between them),
// the track map, and the pictures every track shares: the roost particle, the sky box
// and the sun's lens flare.
//
// A tile shows its inner 7/8 (texels 8..119 of 128); the pattern repeats every 112
// texels, so the border a tile shares with its neighbours continues their pictures.
#include <algorithm>
#include <cmath>

#include "mkdata/track_internal.h"

namespace {

constexpr int TILE = 128, INNER = 112, BORDER = 8;

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255)); }

// Value noise repeating every `period` lattice cells.
float periodic_noise(float x, float y, int period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  auto at = [&](int a, int b) {
    a = ((a % period) + period) % period;
    b = ((b % period) + period) % period;
    return mkdata_lattice(a, b, seed);
  };
  float u = x - fx, v = y - fy;
  u = u * u * (3 - 2 * u);
  v = v * v * (3 - 2 * v);
  const float a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
  return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

// Octaves over the tile's repeat: (u, v) in texels of the inner picture.
float tile_noise(float u, float v, uint32_t seed) {
  float sum = 0, amplitude = 0.5f;
  for (int period = 4; period <= 56; period *= 2, amplitude *= 0.55f)
    sum += amplitude * periodic_noise(u * static_cast<float>(period) / INNER, v * static_cast<float>(period) / INNER, period, seed + static_cast<uint32_t>(period));
  return sum;
}

Rgb dirt_at(float u, float v) {
  const float n = tile_noise(u, v, 101), fine = periodic_noise(u / 2, v / 2, INNER / 2, 103);
  Rgb c = mix({128, 94, 64}, {96, 70, 48}, std::clamp(0.5f + n, 0.0f, 1.0f));
  if (fine > 0.72f) c = mix(c, {170, 150, 125}, (fine - 0.72f) * 3);  // pebbles
  return c;
}

Rgb grass_at(float u, float v) {
  const float n = tile_noise(u, v, 201), blade = periodic_noise(u / 1.5f, v / 6, 74, 203);
  Rgb c = mix({78, 124, 52}, {52, 92, 38}, std::clamp(0.5f + n, 0.0f, 1.0f));
  return mix(c, {104, 146, 66}, std::clamp(blade, 0.0f, 1.0f) * 0.5f);
}

// Mask bits: 3 low x low z, 2 high x low z, 1 low x high z, 0 high x high z; set = grass.
std::string tile_png(int mask) {
  std::vector<uint8_t> rgb(static_cast<size_t>(TILE * TILE * 3));
  for (int y = 0; y < TILE; y++)
    for (int x = 0; x < TILE; x++) {
      const float u = static_cast<float>(x - BORDER) + 0.5f, v = static_cast<float>(y - BORDER) + 0.5f;
      const float fu = std::clamp(u / INNER, 0.0f, 1.0f), fv = std::clamp(v / INNER, 0.0f, 1.0f);
      const float c00 = static_cast<float>(mask >> 3 & 1), c10 = static_cast<float>(mask >> 2 & 1);
      const float c01 = static_cast<float>(mask >> 1 & 1), c11 = static_cast<float>(mask & 1);
      const float corners = (c00 * (1 - fu) + c10 * fu) * (1 - fv) + (c01 * (1 - fu) + c11 * fu) * fv;
      float grass = corners;
      if (mask != 0 && mask != 15) grass = std::clamp((corners - 0.5f + 0.35f * tile_noise(u, v, 301)) * 6 + 0.5f, 0.0f, 1.0f);
      const Rgb c = mix(dirt_at(u, v), grass_at(u, v), grass);
      uint8_t* p = &rgb[static_cast<size_t>((y * TILE + x) * 3)];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
    }
  return mkdata_png(TILE, TILE, 3, rgb.data());
}

// A soft round sprite, white, alpha falling off from the centre (tinted by its users).
std::string blob_png(int side, float hardness, float ring) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = std::pow(std::clamp(1 - r, 0.0f, 1.0f), hardness);
      if (ring > 0) a = std::clamp(1 - std::fabs(r - ring) * 8, 0.0f, 1.0f) * 0.6f;
      uint8_t* p = &rgba[static_cast<size_t>((y * side + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = byte(a * 255);
    }
  return mkdata_png(side, side, 4, rgba.data());
}

Rgb sky_colour(float dx, float dy, float dz) {
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float elevation = std::asin(std::clamp(dy / length, -1.0f, 1.0f));
  if (elevation < 0) return mix({196, 208, 216}, {160, 170, 166}, std::min(1.0f, -elevation * 4));
  Rgb c = mix({200, 216, 232}, {64, 112, 196}, std::sqrt(elevation / static_cast<float>(M_PI / 2)));
  // A cloud layer: the same clouds seen through every face.
  const float cx = dx / std::max(dy, 0.05f), cz = dz / std::max(dy, 0.05f);
  const float cloud = mkdata_value_noise(cx * 1.5f, cz * 1.5f, 401) * 0.7f + mkdata_value_noise(cx * 4, cz * 4, 402) * 0.3f;
  const float amount = std::clamp((cloud - 0.15f) * 2.5f, 0.0f, 1.0f) * std::min(1.0f, elevation * 6);
  return mix(c, {244, 244, 246}, amount * 0.8f);
}

// A 128 x 128 face: row 0 at its top, the horizon across its middle.
std::string sky_face(int face) {
  constexpr int side = 128;
  std::vector<uint8_t> rgb(static_cast<size_t>(side * side * 3));
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      const float a = (static_cast<float>(x) + 0.5f) / side * 2 - 1, b = 1 - (static_cast<float>(y) + 0.5f) / side * 2;
      float d[3];
      switch (face) {
        case 0: d[0] = a, d[1] = b, d[2] = -1; break;   // north, z = -1
        case 1: d[0] = 1, d[1] = b, d[2] = a; break;    // east, x = +1
        case 2: d[0] = -a, d[1] = b, d[2] = 1; break;   // south, z = +1
        case 3: d[0] = -1, d[1] = b, d[2] = -a; break;  // west, x = -1
        default: d[0] = a, d[1] = 1, d[2] = b; break;   // up
      }
      const Rgb c = face == 5 ? mix({200, 216, 232}, {64, 112, 196}, std::clamp(b * 0.5f + 0.5f, 0.0f, 1.0f)) : sky_colour(d[0], d[1], d[2]);
      uint8_t* p = &rgb[static_cast<size_t>((y * side + x) * 3)];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
    }
  return mkdata_ppm(side, side, rgb.data());
}

}  // namespace

void mkdata_track_textures(const std::string& folder, const std::vector<uint8_t>& tiles, int tiles_per_side,
                           std::vector<DataFile>* files) {
  files->push_back({folder + "/dirt.png", tile_png(0)});
  files->push_back({folder + "/grass.png", tile_png(15)});
  for (int mask = 1; mask < 15; mask++) files->push_back({folder + "/" + mkdata_mask_name(mask) + ".png", tile_png(mask)});

  // The map: one pixel per tile cell, columns x and rows z from z = 0; the riding
  // surface opaque and light, the grass faint.
  const int s = tiles_per_side;
  std::vector<uint8_t> rgba(static_cast<size_t>(s) * static_cast<size_t>(s) * 4);
  for (size_t k = 0; k < tiles.size(); k++) {
    static constexpr uint8_t dirt[4] = {236, 206, 160, 230}, grass[4] = {40, 84, 32, 70}, edge[4] = {150, 140, 100, 160};
    const uint8_t* c = tiles[k] == 0 ? dirt : (tiles[k] == 1 ? grass : edge);
    std::copy(c, c + 4, &rgba[k * 4]);
  }
  files->push_back({folder + "/map.png", mkdata_png(s, s, 4, rgba.data())});
}

void mkdata_shared_textures(std::vector<DataFile>* files) {
  files->push_back({"roost.png", blob_png(32, 1.5f, 0)});
  files->push_back({"flare-glow.png", blob_png(64, 2.5f, 0)});
  files->push_back({"flare-ring.png", blob_png(64, 1, 0.8f)});
  static constexpr const char* faces[6] = {"sky-n.ppm.gz", "sky-e.ppm.gz", "sky-s.ppm.gz", "sky-w.ppm.gz", "sky-u.ppm.gz", "sky-env.ppm.gz"};
  for (int f = 0; f < 6; f++) files->push_back({faces[f], mkdata_gzip(sky_face(f))});
}
