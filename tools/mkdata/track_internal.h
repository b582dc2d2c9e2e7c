// Pieces of the track generator shared by its files and the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/mkdata.h"

struct TrackField {
  int samples_per_side;
  std::vector<float> heights;  // feet, grid order
  std::vector<uint8_t> dirt;   // 1 where a sample is on the riding surface
  std::vector<TrackPoint> path;
  float pad_height;
};

struct TrackLight {
  float sun[3];  // unit vector toward the sun
  float sun_color[3];
  float ambient[3];
};

TrackField mkdata_track_field(const TrackDesign& design);
std::vector<uint8_t> mkdata_track_tiles(const TrackField& field);
// "dirt-grass-0110" for mask 6.
std::string mkdata_mask_name(int mask);
// A hash of the lattice point in [-1, 1], and smooth noise between lattice points.
float mkdata_lattice(int32_t i, int32_t j, uint32_t seed);
float mkdata_value_noise(float x, float z, uint32_t seed);

TrackLight mkdata_track_light();
std::string mkdata_track_lighting_text(const TrackLight& light);
std::string mkdata_track_tileinfo(const std::string& folder);
// The tile pictures and "map.png" of a track folder.
void mkdata_track_textures(const std::string& folder, const std::vector<uint8_t>& tiles, int tiles_per_side,
                           std::vector<DataFile>* files);
