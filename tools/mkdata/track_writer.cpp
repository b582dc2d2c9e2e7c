// Motocross tracks from a TrackDesign: the centre line, the height field shaped around
// it (level start area, features, berms, shoulders blending into rolling ground), the
// tile map of dirt, grass and their transitions, the lighting baked into the shading,
// and the track's text files.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "mkdata/mkdata.h"
#include "mkdata/track_internal.h"

namespace {

// The shaped strip around the centre line ends this far past the edge or the berm's lip. The
// search radius in mkdata_track_field is built from it, so a larger value also widens the grid
// lookup there.
constexpr float SHOULDER = 30.0f;     // from the track's edge to untouched ground
constexpr float BERM_MAX = 5.0f;      // feet
// Berm height per unit of curvature. A turn of 150 ft radius has curvature 1/150 and gets a 3 ft
// berm; at a radius of 90 ft or less the cap of BERM_MAX takes over.
constexpr float BERM_PER_CURVE = 450.0f;
// Samples are clamped to this range and then scaled across 16 bits, and both limits go into the
// terrain header, so clamp, encoding and header have to change together.
constexpr float HEIGHT_MIN = 0.0f, HEIGHT_MAX = 100.0f;
constexpr float GRID_CELL = 16.0f;

// The clamp lets callers pass positions outside the ramp: they get exactly 0 before it and 1 after
// it, with zero slope at both ends so the joins show no crease.
float smoothstep(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// A straight take-off or landing face from 0 to 1 with a rounded toe.
float face(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  constexpr float toe = 0.15f;
  // The parabola reaches slope 1 and value toe / 2 (0.075) at x = toe, exactly where the straight
  // part takes over. Dividing by 0.925 then makes the face end at 1.
  const float f = x < toe ? x * x / (2 * toe) : x - toe / 2;
  return f / (1 - toe / 2);
}

// Height of one feature at t feet past its start (0 outside).
float feature_height(const TrackFeature& f, float t) {
  if (t < 0) return 0;
  const float h = f.height;
  switch (f.kind) {
    case FEATURE_ROLLERS:
    case FEATURE_WHOOPS: {
      // For rollers and whoops, length is one hump and count repeats it; the other kinds use
      // length for the flat top or the gap.
      if (t >= f.length * static_cast<float>(f.count)) return 0;
      const float phase = std::fmod(t, f.length) / f.length;
      // A raised cosine: 0 at both ends of a hump and h in the middle, so humps join without a
      // step. With length 10 and count 3, t = 25 gives phase 0.5, the crest of the third hump.
      return h * 0.5f * (1 - std::cos(2 * static_cast<float>(M_PI) * phase));
    }
    case FEATURE_TABLETOP: {
      // Face lengths scale with height, which keeps their steepness the same for any jump. A 5 ft
      // tabletop with a 20 ft top goes up over 11 ft and down over 20 ft, 51 ft in all.
      const float up = h * 2.2f, top = f.length, down = h * 4.0f;
      if (t < up) return h * face(t / up);
      if (t < up + top) return h;
      if (t < up + top + down) return h * (1 - smoothstep((t - up - top) / down));
      return 0;
    }
    case FEATURE_DOUBLE: {
      const float up = h * 2.2f, lip = 3, back = h * 1.6f, gap = f.length, land_up = h * 1.6f, land = h * 4.5f;
      // The landing mound stands half a foot higher than the take-off.
      const float landing = h + 0.5f;
      // x is what remains of t after each section; every test below subtracts the section before
      // it, so the order of the tests is the order of the shape on the ground.
      float x = t;
      if (x < up) return h * face(x / up);
      if ((x -= up) < lip) return h;
      if ((x -= lip) < back) return h * (1 - smoothstep(x / back));
      if ((x -= back) < gap) return 0;
      if ((x -= gap) < land_up) return landing * smoothstep(x / land_up);
      if ((x -= land_up) < lip) return landing;
      if ((x -= lip) < land) return landing * (1 - smoothstep(x / land));
      return 0;
    }
  }
  return 0;
}

}  // namespace

float mkdata_lattice(int32_t i, int32_t j, uint32_t seed) {
  // Unsigned arithmetic makes the overflow wrap in a defined way, also for negative lattice
  // indices, so the same i, j and seed give the same value on every run.
  uint32_t v = static_cast<uint32_t>(i) * 0x8da6b343u ^ static_cast<uint32_t>(j) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  // The low 16 bits, 0 to 65535, map onto -1 to 1.
  return static_cast<float>(v & 0xffff) / 32767.5f - 1.0f;
}

float mkdata_value_noise(float x, float z, uint32_t seed) {
  // floor rather than a plain cast, so that negative coordinates land in the correct cell with a
  // fraction from 0 to 1.
  const float fx = std::floor(x), fz = std::floor(z);
  const int32_t i = static_cast<int32_t>(fx), j = static_cast<int32_t>(fz);
  const float u = smoothstep(x - fx), v = smoothstep(z - fz);
  const float a = mkdata_lattice(i, j, seed), b = mkdata_lattice(i + 1, j, seed);
  const float c = mkdata_lattice(i, j + 1, seed), d = mkdata_lattice(i + 1, j + 1, seed);
  // Blends along x on both rows, then along z. The smoothstep weights flatten the slope at lattice
  // lines, so neighbouring cells meet smoothly.
  return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

std::vector<TrackPoint> mkdata_track_path(const TrackDesign& design) {
  std::vector<TrackPoint> points;
  double x = design.start_x, z = design.start_z, heading = design.start_heading, s = 0;
  for (const TrackPiece& piece : design.pieces) {
    // Points lie about one foot apart, which the smoothing radii and point_at rely on when they
    // treat an index as feet. A 10.4 ft piece becomes 10 steps of 1.04 ft, and a very short one
    // still gets one point.
    const int steps = std::max(1, static_cast<int>(std::lround(piece.length)));
    const double step = piece.length / steps, turn = piece.turn / steps;
    for (int k = 0; k < steps; k++) {
      // The point is stored before the step, so the end of the last piece is not in the list; on a
      // closed loop it would repeat the first point. Curvature is signed, positive while the
      // heading grows.
      points.push_back({static_cast<float>(x), static_cast<float>(z), static_cast<float>(heading), static_cast<float>(s),
                        static_cast<float>(piece.turn / piece.length)});
      // Midpoint heading: arcs of many short chords stay on their circle.
      const double mid = heading + turn / 2;
      x += step * std::cos(mid);
      z += step * std::sin(mid);
      heading += turn;
      s += step;
    }
  }
  return points;
}

TrackField mkdata_track_field(const TrackDesign& design) {
  TrackField field;
  // A power of two plus one: exponent 8 gives 513 samples, 512 intervals, which divide evenly into
  // the 256 tiles of two intervals each.
  const int w = (2 << design.size_exponent) + 1;
  const float spacing = design.spacing, extent = static_cast<float>(w - 1) * spacing;
  field.samples_per_side = w;
  field.path = mkdata_track_path(design);
  const std::vector<TrackPoint>& path = field.path;
  const int n = static_cast<int>(path.size());
  const float length = n ? path.back().s + 1 : 0;

  // Half width and rolling ground along the path.
  std::vector<float> half_width(static_cast<size_t>(n)), ground(static_cast<size_t>(n)), curve(static_cast<size_t>(n));
  // Untouched ground at any spot: 20 ft plus one broad hill, waves, two scales of noise and a rim
  // that rises over the outer 8% of the map. The hill and waves scale with the map's extent, the
  // noise with feet.
  auto base = [&](float x, float z) {
    const float cx = extent * 0.55f, cz = extent * 0.5f, r = extent * 0.32f;
    const float hill = std::exp(-((x - cx) * (x - cx) + (z - cz) * (z - cz)) / (2 * r * r));
    const float waves = std::sin(x / (extent * 0.09f) + 0.7f) * std::cos(z / (extent * 0.12f) - 0.4f);
    const float noise = mkdata_value_noise(x / 70, z / 70, design.seed) * 0.6f + mkdata_value_noise(x / 23, z / 23, design.seed + 1) * 0.15f;
    const float edge = std::min(std::min(x, z), std::min(extent - x, extent - z));
    const float rim = 1 - smoothstep(edge / (extent * 0.08f));
    return 20 + design.hill_height * (0.7f * hill + 0.2f * waves + 0.25f * noise + 0.5f * rim);
  };
  for (int k = 0; k < n; k++) {
    const float s = path[static_cast<size_t>(k)].s;
    float hw = design.half_width;
    // Each ramp is entered only when its length is above zero, so the divisions hold even if a
    // section is empty. With widths 15 and 40 and a funnel from 100 to 200, s = 150 gives 27.5.
    if (s < design.pad_start)
      hw += (design.pad_half_width - design.half_width) * smoothstep(s / design.pad_start);
    else if (s <= design.pad_end)
      hw = design.pad_half_width;
    else if (s < design.funnel_end)
      hw += (design.pad_half_width - design.half_width) * (1 - (s - design.pad_end) / (design.funnel_end - design.pad_end));
    half_width[static_cast<size_t>(k)] = hw;
    ground[static_cast<size_t>(k)] = base(path[static_cast<size_t>(k)].x, path[static_cast<size_t>(k)].z);
  }
  // Smooth the ground along the loop (two box passes of +-60 ft) and the curvature (+-12 ft).
  auto box = [&](std::vector<float>& v, int radius) {
    // Results go to a separate array because the running sum still needs the unsmoothed values
    // behind k.
    std::vector<float> out(v.size());
    double sum = 0;
    // Indices wrap, joining the end of the loop to its start. Adding n once is enough only while
    // the radius does not exceed n, so the path needs at least that many points.
    for (int k = -radius; k <= radius; k++) sum += v[static_cast<size_t>((k + n) % n)];
    for (int k = 0; k < n; k++) {
      out[static_cast<size_t>(k)] = static_cast<float>(sum / (2 * radius + 1));
      sum += v[static_cast<size_t>((k + radius + 1) % n)] - v[static_cast<size_t>((k - radius + n) % n)];
    }
    v.swap(out);
  };
  // An empty path would make the modulo in box divide by zero.
  if (n > 0) {
    box(ground, 60);
    box(ground, 60);
    // Curvature jumps where pieces meet; averaging it over 25 points makes berms grow and fade
    // gradually.
    for (int k = 0; k < n; k++) curve[static_cast<size_t>(k)] = path[static_cast<size_t>(k)].curvature;
    box(curve, 12);
  }
  // The start area is level at the mean ground height under it; the level part reaches
  // from the loop's end over the pad and the funnel, and eases into the ground after.
  double pad_sum = 0;
  int pad_points = 0;
  for (int k = 0; k < n; k++)
    if (path[static_cast<size_t>(k)].s >= design.pad_start && path[static_cast<size_t>(k)].s <= design.pad_end) {
      pad_sum += ground[static_cast<size_t>(k)];
      pad_points++;
    }
  // Without a point on the pad, the height falls back to the same 20 ft that base starts from.
  field.pad_height = pad_points ? static_cast<float>(pad_sum / pad_points) : 20;
  const float level_end = design.funnel_end + 40, ease = 160;
  std::vector<float> track_base(static_cast<size_t>(n));
  for (int k = 0; k < n; k++) {
    const float s = path[static_cast<size_t>(k)].s;
    float level = s <= level_end ? 1 : 1 - smoothstep((s - level_end) / ease);
    // The mirror of the fade above, at the loop's end: on a 1500 ft track levelling starts at 1300
    // and is complete from 1460. Taking the larger value lets both ramps overlap safely on a short
    // loop.
    level = std::max(level, smoothstep((s - (length - ease - 40)) / ease));
    track_base[static_cast<size_t>(k)] = ground[static_cast<size_t>(k)] + (field.pad_height - ground[static_cast<size_t>(k)]) * level;
  }

  // Path points by grid cell, each listed in every cell it can be the nearest point of.
  const int cells = static_cast<int>(std::ceil(extent / GRID_CELL)) + 1;
  float reach = 0;
  for (float hw : half_width) reach = std::max(reach, hw + SHOULDER + BERM_MAX * 2);
  // One cell of margin on top of the widest strip: half width, full berm lip and shoulder.
  reach += GRID_CELL;
  std::vector<std::vector<int>> grid(static_cast<size_t>(cells * cells));
  for (int k = 0; k < n; k++) {
    const TrackPoint& p = path[static_cast<size_t>(k)];
    // Bounds are cut to the grid, so path points near or beyond the map's border still register in
    // the cells they reach.
    const int c0 = std::max(0, static_cast<int>((p.x - reach) / GRID_CELL)), c1 = std::min(cells - 1, static_cast<int>((p.x + reach) / GRID_CELL));
    const int r0 = std::max(0, static_cast<int>((p.z - reach) / GRID_CELL)), r1 = std::min(cells - 1, static_cast<int>((p.z + reach) / GRID_CELL));
    for (int r = r0; r <= r1; r++)
      for (int c = c0; c <= c1; c++) grid[static_cast<size_t>(r * cells + c)].push_back(k);
  }

  const size_t samples = static_cast<size_t>(w) * static_cast<size_t>(w);
  field.heights.assign(samples, 0);
  field.dirt.assign(samples, 0);
  for (int j = 0; j < w; j++)
    for (int i = 0; i < w; i++) {
      const float x = static_cast<float>(i) * spacing, z = static_cast<float>(j) * spacing;
      float h = base(x, z);
      bool dirt = false;
      const std::vector<int>& near = grid[static_cast<size_t>(std::min(cells - 1, static_cast<int>(z / GRID_CELL)) * cells +
                                                              std::min(cells - 1, static_cast<int>(x / GRID_CELL)))];
      // Stays -1 when no path point is listed for the cell; the sample then keeps the rolling
      // ground and shows grass.
      int best = -1;
      float best_d2 = 0;
      for (int k : near) {
        const float dx = x - path[static_cast<size_t>(k)].x, dz = z - path[static_cast<size_t>(k)].z;
        const float d2 = dx * dx + dz * dz;
        if (best < 0 || d2 < best_d2) {
          best = k;
          best_d2 = d2;
        }
      }
      if (best >= 0) {
        const TrackPoint& p = path[static_cast<size_t>(best)];
        const float tx = std::cos(p.heading), tz = std::sin(p.heading);
        // Splits the offset from the nearest point into distance along the track and distance
        // across it. The first refines s between path points, so jump faces do not turn into
        // one-foot steps.
        const float along = (x - p.x) * tx + (z - p.z) * tz, lateral = (x - p.x) * -tz + (z - p.z) * tx;
        const float s = p.s + along, d = std::fabs(lateral);
        const float hw = half_width[static_cast<size_t>(best)];
        const float kappa = curve[static_cast<size_t>(best)];
        // Berm on the outside of the turn: the centre of the turn lies on the side of
        // positive lateral for a growing heading.
        const float berm = std::min(BERM_MAX, BERM_PER_CURVE * std::fabs(kappa));
        const float outside = kappa > 0 ? -lateral : lateral;
        const float berm_width = berm * 2;  // its lip beyond the edge
        float top = track_base[static_cast<size_t>(best)];
        // Features add up, so overlapping ones stack on the levelled base.
        for (const TrackFeature& f : design.features) top += feature_height(f, s - f.start);
        // The bank starts 20% of the half width inside the centre line and reaches full height at
        // the outer edge.
        top += berm * smoothstep((outside + hw * 0.2f) / (hw * 1.2f));
        const float edge = hw + (outside > 0 ? berm_width : 0);
        // Full track height up to the edge, then a fade into the ground: 15 ft past the edge the
        // two count half each.
        const float weight = d <= edge ? 1 : 1 - smoothstep((d - edge) / SHOULDER);
        h += (top - h) * weight;
        // Dirt ends 1.5 ft past the edge or lip, so most of the shoulder is shaped ground under
        // grass.
        dirt = d <= hw + (outside > 0 ? berm_width : 0) + 1.5f;
      }
      field.heights[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)] = std::clamp(h, HEIGHT_MIN, HEIGHT_MAX);
      field.dirt[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)] = dirt;
    }
  return field;
}

namespace {

std::string text_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text_printf(const char* format, ...) {
  // Longer results are cut at 511 characters, so this is for single lines and headers; bulk data
  // is appended by the callers.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The lit colour of every sample at half scale, from the sun and ambient of the lighting.
std::string shading_ppm(const TrackField& f, float spacing, const TrackLight& light) {
  const int w = f.samples_per_side;
  auto height = [&](int i, int j) {
    // Border samples reuse their own row or column for neighbours off the map, as if the ground
    // ran on level there.
    i = std::clamp(i, 0, w - 1);
    j = std::clamp(j, 0, w - 1);
    return f.heights[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)];
  };
  std::string out = text_printf("P6\n%d %d\n255\n", w, w);
  // Neighbours in ring order, so that each consecutive pair spans a triangle with the centre. The
  // order and the cross product below together make the normals point up; reversing one would flip
  // the light.
  static constexpr int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  for (int j = 0; j < w; j++)
    for (int i = 0; i < w; i++) {
      const float q = height(i, j);
      float e[8][3], n[3] = {0, 0, 0};
      for (int k = 0; k < 8; k++) {
        e[k][0] = static_cast<float>(around[k][0]) * spacing;
        e[k][1] = height(i + around[k][0], j + around[k][1]) - q;
        e[k][2] = static_cast<float>(around[k][1]) * spacing;
      }
      for (int k = 0; k < 8; k++) {
        const float* a = e[(k + 1) % 8];
        const float* b = e[k];
        float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        // Each triangle counts equally, whatever its area or steepness.
        for (int m = 0; m < 3; m++) n[m] += c[m] / l;
      }
      const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      const float d = std::clamp((light.sun[0] * n[0] + light.sun[1] * n[1] + light.sun[2] * n[2]) / l, 0.0f, 1.0f);
      for (int m = 0; m < 3; m++) {
        // Halving leaves room for light up to 2.0: a sum of 1.0 is stored as 128, and 2.0 as 255.
        const float v = std::round((light.sun_color[m] * d + light.ambient[m]) * 0.5f * 255);
        out += static_cast<char>(std::clamp(static_cast<int>(v), 0, 255));
      }
    }
  return out;
}

}  // namespace

// Tile numbers: 0 dirt, 1 grass, then one transition per mixed corner mask 1..14
// (a set bit: that corner shows grass).
std::vector<uint8_t> mkdata_track_tiles(const TrackField& f) {
  const int w = f.samples_per_side, s = (w - 1) / 2;
  std::vector<uint8_t> tiles(static_cast<size_t>(s) * static_cast<size_t>(s));
  auto grass = [&](int i, int j) { return f.dirt[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)] ? 0 : 1; };
  for (int j = 0; j < s; j++)
    for (int i = 0; i < s; i++) {
      // Corner bits from high to low: low x and z, high x, high z, both high. Adjacent tiles read
      // the same shared samples, so their edges match; the samples between corners are not
      // consulted.
      const int mask = grass(2 * i, 2 * j) << 3 | grass(2 * i + 2, 2 * j) << 2 | grass(2 * i, 2 * j + 2) << 1 | grass(2 * i + 2, 2 * j + 2);
      tiles[static_cast<size_t>(j) * static_cast<size_t>(s) + static_cast<size_t>(i)] =
          static_cast<uint8_t>(mask == 0 ? 0 : (mask == 15 ? 1 : 1 + mask));
    }
  return tiles;
}

// The digits follow the bit order of mkdata_track_tiles, highest first: mask 6, used by tile 7,
// gives dirt-grass-0110.
std::string mkdata_mask_name(int mask) {
  return text_printf("dirt-grass-%d%d%d%d", mask >> 3 & 1, mask >> 2 & 1, mask >> 1 & 1, mask & 1);
}

void mkdata_track(const TrackDesign& design, std::vector<DataFile>* files) {
  const TrackField field = mkdata_track_field(design);
  const std::vector<TrackPoint>& path = field.path;
  const int w = field.samples_per_side;
  const std::string dir = design.folder + "/";
  // One light feeds both the baked shading and the lighting text, which keeps the two in
  // agreement.
  const TrackLight light = mkdata_track_light();

  // Heights as raw 16-bit samples after the header.
  std::string hf = text_printf("%d %f %f %f\n:", design.size_exponent, static_cast<double>(design.spacing),
                               static_cast<double>(HEIGHT_MIN), static_cast<double>(HEIGHT_MAX));
  for (float h : field.heights) {
    const int v = std::clamp(static_cast<int>(std::lround((h - HEIGHT_MIN) / (HEIGHT_MAX - HEIGHT_MIN) * 65535)), 0, 65535);
    // Low byte first, whatever the host's byte order. A height of 50 becomes 32768, stored as 00
    // 80.
    hf += static_cast<char>(v & 0xff);
    hf += static_cast<char>(v >> 8);
  }
  files->push_back({dir + "terrain.hf.gz", mkdata_gzip(hf)});
  const std::vector<uint8_t> tiles = mkdata_track_tiles(field);
  files->push_back({dir + "tilemap.gz", mkdata_gzip(std::string(tiles.begin(), tiles.end()))});
  mkdata_track_textures(design.folder, tiles, (w - 1) / 2, files);
  files->push_back({dir + "shadingx2.ppm.gz", mkdata_gzip(shading_ppm(field, design.spacing, light))});
  files->push_back({dir + "desc", design.display_name + "\n"});
  files->push_back({dir + "lighting", mkdata_track_lighting_text(light)});
  files->push_back({dir + "tileinfo", mkdata_track_tileinfo(design.folder)});

  auto point_at = [&](float s) -> const TrackPoint& {
    // Uses the distance as an index, which works because points are about a foot apart; distances
    // past either end take the first or last point.
    size_t k = static_cast<size_t>(std::clamp(static_cast<int>(s), 0, static_cast<int>(path.size()) - 1));
    return path[k];
  };
  auto ground = [&](float x, float z) {
    const int i = std::clamp(static_cast<int>(std::lround(x / design.spacing)), 0, w - 1);
    const int j = std::clamp(static_cast<int>(std::lround(z / design.spacing)), 0, w - 1);
    return field.heights[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)];
  };

  std::string gates = "startinggate:\n";
  const TrackPoint& g = point_at(design.gate_line);
  const float tx = std::cos(g.heading), tz = std::sin(g.heading);
  // Riders face (-sin a, -cos a) = the riding direction.
  const float angle = std::atan2(-tx, -tz);
  for (int k = 0; k < design.gate_count; k++) {
    // Centres the row on the path: five gates 4 ft apart sit at -8, -4, 0, 4 and 8.
    const float across = (static_cast<float>(k) - static_cast<float>(design.gate_count - 1) / 2) * design.gate_spacing;
    gates += text_printf("[%f %f %f] %f\n", static_cast<double>(g.x - tz * across), 0.0,
                         static_cast<double>(g.z + tx * across), static_cast<double>(angle));
  }
  gates += "checkpoints:\n";
  const float width = design.half_width + 7;
  for (float s : design.checkpoints) {
    const TrackPoint& p = point_at(s);
    // Width, then the position on the terrain, then a level vector of length 10 along the riding
    // direction.
    gates += text_printf("%f [%f %f %f] [%f %f %f]\n", static_cast<double>(width), static_cast<double>(p.x),
                         static_cast<double>(ground(p.x, p.z)), static_cast<double>(p.z),
                         static_cast<double>(10 * std::cos(p.heading)), 0.0, static_cast<double>(10 * std::sin(p.heading)));
  }
  // Both laps run from the first checkpoint after the finish line to the finish line.
  std::string lap;
  // Checkpoint 0 is the finish line and goes last: four checkpoints give "1 2 3 0".
  for (size_t k = 1; k < design.checkpoints.size(); k++) lap += std::to_string(k) + " ";
  lap += "0 ";
  gates += "firstlap:\n" + lap + "\nnormallap:\n" + lap + "\n";
  files->push_back({dir + "timing_gates", gates});
}
