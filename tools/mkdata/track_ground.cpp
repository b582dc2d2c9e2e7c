// What a generated track's ground is made of: the tile types ("tileinfo") and the light
// it is shaded with ("lighting").
#include <cmath>
#include <cstdio>

#include "mkdata/track_internal.h"

// Sets the light of a generated track and formats the texts that describe that light and the
// ground tiles. The light travels as a TrackLight from mkdata_track_light into
// mkdata_track_lighting_text, so code that shades with the same value agrees with the text. The
// tile text depends only on the folder name, and its picture names must match the files
// mkdata_track_textures adds.
TrackLight mkdata_track_light() {
  TrackLight light = {{0.45f, 0.8f, 0.35f}, {0.85f, 0.82f, 0.75f}, {0.42f, 0.44f, 0.48f}};
  const float l = std::sqrt(light.sun[0] * light.sun[0] + light.sun[1] * light.sun[1] + light.sun[2] * light.sun[2]);
  // The length is about 0.982, so the sun becomes roughly (0.458, 0.814, 0.356).
  for (float& v : light.sun) v /= l;
  return light;
}

std::string mkdata_track_lighting_text(const TrackLight& light) {
  char text[1024];
  // The sun's direction is passed twice because flare_vector repeats sun_vector. snprintf cuts the
  // text at 1023 characters without an error, so added lines must still fit.
  std::snprintf(text, sizeof text,
                "sun_vector [%.4f %.4f %.4f]\n"
                "sun_color [%.3f %.3f %.3f]\n"
                "ambient [%.3f %.3f %.3f]\n"
                "global_ambient [0.2 0.2 0.2]\n"
                "fog [0.74 0.81 0.9] 0.0005\n"
                "flare_element [0 1] [1 0.95 0.8] 0.12 @flare-glow.png\n"
                "flare_element [0 0.4] [0.6 0.7 1] 0.04 @flare-ring.png\n"
                "flare_element [0.02 -0.35] [1 0.8 0.6] 0.025 @flare-glow.png\n"
                "flare_vector [%.4f %.4f %.4f]\n",
                static_cast<double>(light.sun[0]), static_cast<double>(light.sun[1]), static_cast<double>(light.sun[2]),
                static_cast<double>(light.sun_color[0]), static_cast<double>(light.sun_color[1]),
                static_cast<double>(light.sun_color[2]), static_cast<double>(light.ambient[0]),
                static_cast<double>(light.ambient[1]), static_cast<double>(light.ambient[2]),
                static_cast<double>(light.sun[0]), static_cast<double>(light.sun[1]), static_cast<double>(light.sun[2]));
  return text;
}

// Dirt grips best and throws brown roost; grass is slower and throws a little green.
std::string mkdata_track_tileinfo(const std::string& folder) {
  const std::string dirt_roost =
      "roost count=12 dig=1 r=118 g=92 b=64 size=0.3 fade_a=384\n"
      "roost count=4 dig=0.5 r=96 g=74 b=52 size=0.6 grow=2 drag=0.8 fade_a=256 splash=1\n";
  const std::string grass_roost = "roost count=5 dig=0.3 r=92 g=120 b=60 size=0.25 fade_a=512\n";
  const std::string erosion = "erode_depth 1\nerode_lower 100\nerode_upper 200\nerode_displacement 8\nerode_radius 8\nerode_max_slope 0.25\n";
  std::string out;
  out += "texture @" + folder + "/dirt.png\nfriction 1.0 10\nfriction 0.95 80\nroll_resist 4 12 1\n" + dirt_roost + erosion + "addtile\n";
  out += "texture @" + folder + "/grass.png\nfriction 0.85 10\nfriction 0.75 80\nroll_resist 7 20 1\n" + grass_roost + "addtile\n";
  // Masks 0 and 15 are plain dirt and plain grass, already written above. The order of the blocks
  // follows the tile numbers that the map drawing tests, 0 for dirt and 1 for grass; mask 6 lands
  // at index 7, counting from 0.
  for (int mask = 1; mask < 15; mask++)
    out += "texture @" + folder + "/" + mkdata_mask_name(mask) + ".png\nfriction 0.92 10\nfriction 0.85 80\nroll_resist 5 15 1\n" +
           dirt_roost + "addtile\n";
  return out;
}
