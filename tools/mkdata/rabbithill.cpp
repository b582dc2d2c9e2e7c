// "rabbithill", the built-in track: a start straight off a wide level gate area into a
// long left-hand berm, then three lanes stacked up the hillside joined by berms - a
// rhythm section, a double and a whoops section, two tabletops and a kicker - and a
// back straight with a pair of rollers past the finish line into the start area.
#include <cmath>

#include "mkdata/mkdata.h"

TrackDesign mkdata_rabbithill() {
  constexpr float pi = static_cast<float>(M_PI);
  TrackDesign d;
  d.folder = "rabbithill";
  d.display_name = "Rabbit Hill";
  d.size_exponent = 8;  // 1024 ft square
  d.spacing = 2;
  d.start_x = 120;
  d.start_z = 860;
  d.start_heading = 0;
  d.pieces = {
      {580, 0},                   // start straight, +x
      {100 * pi, -pi},            // turn 1
      {400, 0},                   // rhythm lane, -x
      {100 * pi, pi},             // turn 2
      {450, 0},                   // double and whoops, +x
      {100 * pi, -pi},            // turn 3
      {590, 0},                   // tabletops, -x
      {80 * pi / 2, -pi / 2},     // turn 4, down the back straight
      {480, 0},                   // back straight, +z
      {40 * pi / 2, -pi / 2},     // into the start area
  };
  d.half_width = 15;
  d.pad_half_width = 84;
  d.pad_start = 30;
  d.pad_end = 140;
  d.funnel_end = 340;
  d.gate_line = 100;
  d.gate_count = 40;
  d.gate_spacing = 4;
  const float rhythm = 894.16f, doubles = 1608.32f, tables = 2372.48f, back = 3088.14f;
  d.checkpoints = {back + 360, rhythm + 40, doubles + 40, tables + 40, back + 100};
  d.features = {
      {FEATURE_ROLLERS, rhythm + 90, 3.5f, 28, 5},
      {FEATURE_DOUBLE, doubles + 80, 5, 38, 1},
      {FEATURE_WHOOPS, doubles + 220, 2, 12, 10},
      {FEATURE_TABLETOP, tables + 110, 6, 45, 1},
      {FEATURE_ROLLERS, tables + 260, 2.5f, 22, 1},
      {FEATURE_TABLETOP, tables + 380, 4, 28, 1},
      {FEATURE_ROLLERS, back + 190, 2.5f, 30, 2},
  };
  d.hill_height = 18;
  d.seed = 7;
  return d;
}
