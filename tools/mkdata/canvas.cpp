/*
 * Paints antialiased shapes and block text into an RGBA byte buffer. Each shape works out a
 * bounding box and a test for points inside it and hands both to paint, which passes them to shade
 * with a fixed colour. After construction shade alone writes pixels, so sampling, clipping and
 * blending are settled there for every shape. Colours are stored without being multiplied by
 * alpha, and later shapes cover earlier ones, so the order of calls matters.
 */
#include "mkdata/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int SAMPLES = 4;  // a side: 16 samples a pixel
constexpr double PI = 3.14159265358979323846;

// The block font: 7 rows of 5 bits, the top row first, bit 4 the left column.
struct Glyph {
  char ch;
  uint8_t rows[7];
};
constexpr Glyph FONT[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}}, {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}}, {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}}, {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}}, {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}}, {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}}, {'D', {0x1e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1e}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}}, {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}}, {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}}, {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'x', {0x00, 0x00, 0x11, 0x0a, 0x04, 0x0a, 0x11}},
};

// Returns null for a character the font lacks. The pointer leads into a constant table, so it
// stays valid for as long as a caller keeps it.
const Glyph* glyph(char ch) {
  for (const Glyph& g : FONT)
    if (g.ch == ch) return &g;
  return nullptr;
}

// Limiting comes before narrowing, so 260 becomes 255 instead of wrapping round to 4.
uint8_t to_byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Canvas::Canvas(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = to_byte(fill.r);
    pixels[i + 1] = to_byte(fill.g);
    pixels[i + 2] = to_byte(fill.b);
    pixels[i + 3] = to_byte(fill.a * 255);
  }
}

void Canvas::shade(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                   const std::function<Rgba(double, double)>& colour) {
  // Rounding outward takes in pixels the box only partly covers, and a box off the canvas gives
  // empty loops. Samples in those edge pixels can lie outside the box, so the inside test has to
  // reject them itself.
  const int px0 = std::max(0, static_cast<int>(std::floor(x0))), py0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int px1 = std::min(width, static_cast<int>(std::ceil(x1))), py1 = std::min(height, static_cast<int>(std::ceil(y1)));
  for (int y = py0; y < py1; y++)
    for (int x = px0; x < px1; x++) {
      // The mean colour of the samples inside, and the share of samples inside.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < SAMPLES; sy++)
        for (int sx = 0; sx < SAMPLES; sx++) {
          const double u = x + (sx + 0.5) / SAMPLES, v = y + (sy + 0.5) / SAMPLES;
          if (!inside(u, v)) continue;
          const Rgba c = colour(u, v);
          // Weighting by alpha keeps a nearly transparent sample from tinting the mean.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      // Leaves untouched pixels as they are and keeps out_a above zero for the division in mix.
      if (a <= 0) continue;
      const double n = SAMPLES * SAMPLES;
      // Dividing by all 16 samples, not just those inside, turns coverage into alpha: an opaque
      // shape over 8 samples gives 0.5.
      const double src_a = a / n;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      const double dst_a = p[3] / 255.0;
      const double out_a = src_a + dst_a * (1 - src_a);
      // Blends source over destination and divides by the resulting alpha to get back a plain
      // colour. For an opaque 200 covering 8 samples of an opaque 100: 1600 / 16 + 100 * 0.5 =
      // 150.
      auto mix = [&](double src_premultiplied, uint8_t dst) {
        return (src_premultiplied / n + dst * dst_a * (1 - src_a)) / out_a;
      };
      p[0] = to_byte(mix(r, p[0]));
      p[1] = to_byte(mix(g, p[1]));
      p[2] = to_byte(mix(b, p[2]));
      p[3] = to_byte(out_a * 255);
    }
}

void Canvas::paint(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                   Rgba colour) {
  shade(x0, y0, x1, y1, inside, [&](double, double) { return colour; });
}

void Canvas::disc(double cx, double cy, double radius, Rgba colour) {
  // A negative inner radius means no hole. The ring tests for it first, because squaring -1 would
  // otherwise cut a hole of radius 1.
  ring(cx, cy, -1, radius, colour);
}

void Canvas::ring(double cx, double cy, double inner, double outer, Rgba colour) {
  paint(cx - outer, cy - outer, cx + outer, cy + outer,
        [=](double x, double y) {
          const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          return d2 <= outer * outer && (inner < 0 || d2 >= inner * inner);
        },
        colour);
}

void Canvas::arc(double cx, double cy, double inner, double outer, double from, double to, Rgba colour) {
  paint(cx - outer, cy - outer, cx + outer, cy + outer,
        [=](double x, double y) {
          const double dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
          if (d2 > outer * outer || d2 < inner * inner) return false;
          // The result lies in -180..180, with right at 90 and left at -90. A band therefore needs
          // from <= to within that range and cannot run across straight down.
          const double angle = std::atan2(dx, -dy) * 180 / PI;  // clockwise from up
          return angle >= from && angle <= to;
        },
        colour);
}

void Canvas::rounded_rect(double x0, double y0, double x1, double y1, double radius, Rgba colour) {
  paint(x0, y0, x1, y1,
        [=](double x, double y) {
          // These are the distances past the straight part of each side, zero in the middle. With
          // x0 = y0 = 0 and radius 10, the point (4, 3) gives 6 and 7, and 36 + 49 = 85 is within
          // 100; (2, 2) gives 64 + 64 = 128 and is cut off.
          const double qx = std::max({x0 + radius - x, x - (x1 - radius), 0.0});
          const double qy = std::max({y0 + radius - y, y - (y1 - radius), 0.0});
          return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= radius * radius;
        },
        colour);
}

void Canvas::polygon(const std::vector<std::pair<double, double>>& corners, Rgba colour) {
  // Starting from an inverted box means that an empty corner list paints nothing.
  double x0 = width, y0 = height, x1 = 0, y1 = 0;
  for (auto [x, y] : corners) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  paint(x0, y0, x1, y1,
        [&](double x, double y) {
          // Inside a convex polygon: on the same side of every edge.
          int sign = 0;
          for (size_t i = 0; i < corners.size(); i++) {
            auto [ax, ay] = corners[i];
            auto [bx, by] = corners[(i + 1) % corners.size()];
            const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
            // A point exactly on an edge's line agrees with either side. The first nonzero side
            // sets the sign for the rest, which is why both corner orders work.
            if (s == 0) continue;
            if (sign == 0) sign = s;
            if (s != sign) return false;
          }
          return true;
        },
        colour);
}

void Canvas::line(double ax, double ay, double bx, double by, double w, Rgba colour) {
  const double dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
  // Two equal points give no direction, and the next line would divide by zero.
  if (length <= 0) return;
  // This is half the width at right angles to the stroke: from (0, 0) to (10, 0) with w = 4 it is
  // (0, 2), giving edges at y = 2 and y = -2. The ends are cut square at the two points.
  const double nx = -dy / length * w / 2, ny = dx / length * w / 2;
  polygon({{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}}, colour);
}

void Canvas::text(double x, double y, double scale, const char* s, Rgba colour) {
  // The step is five columns and a gap, and it is also taken for characters without a glyph, which
  // leave a blank of the same width.
  for (; *s; s++, x += 6 * scale) {
    const Glyph* g = glyph(*s);
    if (!g) continue;
    paint(x, y, x + 5 * scale, y + 7 * scale,
          [=](double u, double v) {
            const int col = static_cast<int>((u - x) / scale), row = static_cast<int>((v - y) / scale);
            // The range checks come before the row lookup because samples in the outermost pixels
            // can fall past the last row or column.
            return col >= 0 && col < 5 && row >= 0 && row < 7 && (g->rows[row] >> (4 - col) & 1);
          },
          colour);
  }
}

std::vector<uint8_t> Canvas::rgb() const {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
  // Colours are copied as stored, not blended with alpha, so a transparent pixel shows whatever
  // colour it holds.
  for (size_t i = 0, j = 0; i < pixels.size(); i += 4, j += 3) std::memcpy(&out[j], &pixels[i], 3);
  return out;
}

double canvas_text_width(const char* text, double scale) {
  const size_t n = std::strlen(text);
  // The last glyph has no gap after it: three characters at scale 2 are (18 - 1) * 2 = 34 wide.
  // Empty text is handled apart, as the formula would give a negative width.
  return n ? (6.0 * static_cast<double>(n) - 1) * scale : 0;
}
