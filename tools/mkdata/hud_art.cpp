// The HUD's pictures and the title picture, drawn from code.
//
// - "tach.png": the tachometer dial. The HUD draws the needle itself about the picture's
//   centre, from -135 degrees at 0 rpm to +135 at 16000 rpm (clockwise from straight up),
//   0.25 to 0.75 of the half side long, and the gear over the centre third: that third is
//   a dark hub and the scale runs round it.
// - "shifter.png": a 3 x 3 grid of cells, gear g (0..5 for 1..6) in column g mod 3 and
//   row g / 3 from the top; the last row stays empty.
// - "pitboard.png": a pit board whose rows 0.1875 to 0.875 are shown with black text over
//   them: a light face with a dark frame filling that band.
// - "title.ppm": the square loading-screen picture.
#include <cmath>
#include <cstdio>

#include "mkdata/canvas.h"
#include "mkdata/mkdata.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr Rgba CLEAR = {0, 0, 0, 0};

double rpm_angle(double rpm) { return -135 + rpm / 16000 * 270; }

// The point at radius r and angle a (degrees clockwise from up) about (cx, cy).
std::pair<double, double> polar(double cx, double cy, double r, double a) {
  const double t = a * PI / 180;
  return {cx + r * std::sin(t), cy - r * std::cos(t)};
}

}  // namespace

std::vector<uint8_t> mkdata_draw_tach(int side) {
  Canvas c(side, side, CLEAR);
  const double k = side / 256.0, m = side / 2.0;
  // Bezel, face, and a soft light from the top on the face.
  c.disc(m, m, 126 * k, {70, 72, 78, 1});
  c.ring(m, m, 118 * k, 124 * k, {150, 154, 162, 1});
  c.shade(m - 118 * k, m - 118 * k, m + 118 * k, m + 118 * k,
          [&](double x, double y) { return (x - m) * (x - m) + (y - m) * (y - m) <= 118 * k * 118 * k; },
          [&](double, double y) {
            const double t = (y - (m - 118 * k)) / (236 * k);
            return Rgba{34 - 16 * t, 36 - 16 * t, 42 - 16 * t, 1};
          });
  // The red zone, then the scale: a tick every 500 rpm, longer every 1000, numbers every 2000.
  c.arc(m, m, 98 * k, 114 * k, rpm_angle(13000), rpm_angle(16000), {200, 24, 20, 1});
  for (int rpm = 0; rpm <= 16000; rpm += 500) {
    const double a = rpm_angle(rpm);
    const bool major = rpm % 2000 == 0, medium = rpm % 1000 == 0;
    const double inner = (major ? 92 : medium ? 100 : 106) * k;
    auto [ax, ay] = polar(m, m, inner, a);
    auto [bx, by] = polar(m, m, 114 * k, a);
    c.line(ax, ay, bx, by, (major ? 4 : medium ? 2.5 : 1.5) * k, {240, 240, 236, 1});
    if (major) {
      char label[8];
      std::snprintf(label, sizeof label, "%d", rpm / 1000);
      const double scale = 1.8 * k;
      auto [lx, ly] = polar(m, m, 76 * k, a);
      c.text(lx - canvas_text_width(label, scale) / 2, ly - 3.5 * scale, scale, label, {240, 240, 236, 1});
    }
  }
  c.text(m - canvas_text_width("RPM", 1.6 * k) / 2, m + 52 * k, 1.6 * k, "RPM", {180, 180, 176, 1});
  c.text(m - canvas_text_width("x1000", 1.2 * k) / 2, m + 66 * k, 1.2 * k, "x1000", {150, 150, 146, 1});
  // The hub under the gear digit.
  c.disc(m, m, 44 * k, {12, 12, 14, 1});
  c.ring(m, m, 42 * k, 45 * k, {110, 112, 120, 1});
  return c.pixels;
}

std::vector<uint8_t> mkdata_draw_shifter(int side) {
  Canvas c(side, side, CLEAR);
  const double cell = side / 3.0;
  for (int gear = 0; gear < 6; gear++) {
    const double x0 = (gear % 3) * cell, y0 = (gear / 3) * cell;
    char label[2] = {static_cast<char>('1' + gear), 0};
    // A digit 60% of the cell high, with a dark edge so it reads over any hub.
    const double scale = cell * 0.6 / 7;
    const double tx = x0 + (cell - 5 * scale) / 2, ty = y0 + (cell - 7 * scale) / 2;
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        c.text(tx + dx * scale * 0.35, ty + dy * scale * 0.35, scale, label, {0, 0, 0, 0.8});
    c.text(tx, ty, scale, label, {255, 196, 40, 1});
  }
  return c.pixels;
}

std::vector<uint8_t> mkdata_draw_pitboard(int side) {
  Canvas c(side, side, CLEAR);
  const double top = side * 0.1875, bottom = side * 0.875, k = side / 256.0;
  // Frame, face, a coloured strip along the top, and a bolt in each corner.
  c.rounded_rect(2 * k, top + 1 * k, side - 2 * k, bottom - 1 * k, 10 * k, {24, 24, 28, 1});
  c.rounded_rect(8 * k, top + 7 * k, side - 8 * k, bottom - 7 * k, 6 * k, {246, 244, 232, 1});
  c.rounded_rect(8 * k, top + 7 * k, side - 8 * k, top + 15 * k, 3 * k, {226, 96, 20, 1});
  for (double x : {16 * k, side - 16 * k})
    for (double y : {top + 24 * k, bottom - 16 * k}) {
      c.disc(x, y, 4 * k, {150, 150, 150, 1});
      c.line(x - 2.5 * k, y, x + 2.5 * k, y, 1.2 * k, {80, 80, 80, 1});
    }
  return c.pixels;
}

std::vector<uint8_t> mkdata_draw_title(int side) {
  Canvas c(side, side, {0, 0, 0, 1});
  const double k = side / 256.0;
  // Sky, from deep blue at the top to pale at the horizon.
  c.shade(0, 0, side, side * 0.7, [](double, double) { return true; },
          [&](double, double y) {
            const double t = y / (side * 0.7);
            return Rgba{40 + 150 * t, 100 + 110 * t, 190 + 50 * t, 1};
          });
  // Distant hills, then the dirt: a tabletop jump with its face toward the left.
  c.shade(0, side * 0.5, side, side, [&](double x, double y) {
            return y > side * (0.62 + 0.04 * std::sin(x / side * 9.0) + 0.02 * std::sin(x / side * 23.0));
          },
          [](double, double) { return Rgba{70, 120, 60, 1}; });
  c.shade(0, side * 0.6, side, side, [&](double, double y) { return y > side * 0.78; },
          [&](double x, double y) {
            const double ruts = 8 * std::sin(x / side * 40 + y / side * 7);
            return Rgba{140 + ruts, 96 + ruts * 0.7, 58, 1};
          });
  c.polygon({{20 * k, 200 * k}, {70 * k, 165 * k}, {120 * k, 165 * k}, {150 * k, 200 * k}}, {150, 104, 62, 1});
  c.polygon({{20 * k, 200 * k}, {70 * k, 165 * k}, {74 * k, 170 * k}, {30 * k, 200 * k}}, {120, 82, 48, 1});
  // A rider in the air over the landing, in silhouette: wheels, frame, rider.
  const Rgba ink = {16, 16, 20, 1};
  const double bx = 170 * k, by = 120 * k;
  c.ring(bx - 22 * k, by + 10 * k, 8 * k, 13 * k, ink);
  c.ring(bx + 24 * k, by + 2 * k, 8 * k, 13 * k, ink);
  c.polygon({{bx - 22 * k, by + 10 * k}, {bx - 4 * k, by - 8 * k}, {bx + 10 * k, by - 10 * k}, {bx + 2 * k, by + 6 * k}}, ink);
  c.polygon({{bx + 2 * k, by + 6 * k}, {bx + 10 * k, by - 10 * k}, {bx + 24 * k, by + 2 * k}}, ink);
  c.line(bx + 10 * k, by - 10 * k, bx + 16 * k, by - 18 * k, 3 * k, ink);                  // forks to bars
  c.line(bx - 6 * k, by - 12 * k, bx + 4 * k, by - 24 * k, 6 * k, ink);                    // torso
  c.disc(bx + 6 * k, by - 29 * k, 6 * k, ink);                                              // helmet
  c.line(bx + 4 * k, by - 22 * k, bx + 15 * k, by - 18 * k, 3 * k, ink);                    // arm
  c.line(bx - 6 * k, by - 12 * k, bx + 2 * k, by - 2 * k, 4 * k, ink);                      // leg
  // The name, with a drop shadow.
  const double scale = 5 * k;
  const double tx = (side - canvas_text_width("DORVANE", scale)) / 2, ty = 18 * k;
  c.text(tx + 2 * k, ty + 2 * k, scale, "DORVANE", {0, 0, 0, 0.6});
  c.text(tx, ty, scale, "DORVANE", {255, 200, 40, 1});
  return c.rgb();
}

void mkdata_hud_pictures(DataPack* pack) {
  constexpr int SIDE = 256;
  pack->files.push_back({"tach.png", mkdata_png(SIDE, SIDE, 4, mkdata_draw_tach(SIDE).data())});
  pack->files.push_back({"shifter.png", mkdata_png(SIDE, SIDE, 4, mkdata_draw_shifter(SIDE).data())});
  pack->files.push_back({"pitboard.png", mkdata_png(SIDE, SIDE, 4, mkdata_draw_pitboard(SIDE).data())});
  // Netpbm has no compression of its own: the data folder keeps it gzipped.
  pack->files.push_back({"title.ppm.gz", mkdata_gzip(mkdata_ppm(SIDE, SIDE, mkdata_draw_title(SIDE).data()))});
}
