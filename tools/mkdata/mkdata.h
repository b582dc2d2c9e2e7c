// The generator of the built-in data: everything the game reads, made from code, byte
// for byte the same on every run. The game's build writes it beside the program and
// compiles in the digest of "zzzz.kzf"; tests make their fixtures with the same writers.
//
// Contract:
// - mkdata_gzip: one gzip member (no name, time 0, raw deflate at level 9).
// - mkdata_kzf: a ".kzf" archive: a header of "<size> <name>" lines ended by "-", then
//   the members back to back.
// - mkdata_write_file writes through the game's File layer (missing folders created,
//   temporary file renamed into place). 1 on success.
// - mkdata_default_pack fills the data set the game ships; mkdata_write_pack writes it
//   into a folder: its plain files and "zzzz.kzf" made from its archive members.
// - Image writers, rows top to bottom: mkdata_wimg gives W6 for 3 channels and W7 for 4;
//   mkdata_ppm / mkdata_pgm binary P6 / P5 with maximum 255; mkdata_png 8-bit RGB (3) or
//   RGBA (4) through the game's PNG encoder (empty on failure).
// - HUD pictures, side x side (a power of two), RGBA rows top to bottom (the title RGB):
//   mkdata_hud_pictures adds "tach.png", "shifter.png", "pitboard.png" and "title.ppm"
//   (gzipped) to the pack's plain files.
// - Tracks: a TrackDesign is a closed path of straights and arcs laid on a rolling height
//   field, with its features (jumps, whoops, rollers) along the path, berms in every turn,
//   a level start area, start gates across it and checkpoints on the centre line.
//   mkdata_track appends the track folder's files (named "<folder>/<file>") to a list;
//   mkdata_track_path gives its centre line (one point a foot) for the generator and the
//   tests. mkdata_rabbithill is the built-in track; mkdata_shared_textures the pictures
//   every track's files name besides its own.
// - mkdata_shape writes a ".shp" text of the spheres; mkdata_add_shapes adds the shared
//   bike-part, wheel, rider and start-gate shapes to the archive.
// - mkdata_write_digest_source writes a C++ source defining dorvane_data_digest, the
//   RIPEMD-160 (40 hex digits) of the first MiB of the given archive.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collide/collide.h"

struct DataFile {
  std::string name;
  std::string bytes;
};

struct DataPack {
  std::vector<DataFile> files;    // plain files below the data folder
  std::vector<DataFile> archive;  // members of "zzzz.kzf"
};

std::string mkdata_gzip(std::string_view data);
std::string mkdata_kzf(const std::vector<DataFile>& members);
int mkdata_write_file(const std::string& path, std::string_view bytes);

std::string mkdata_wimg(int width, int height, int channels, const uint8_t* pixels);
std::string mkdata_ppm(int width, int height, const uint8_t* rgb);
std::string mkdata_pgm(int width, int height, const uint8_t* grey);
std::string mkdata_png(int width, int height, int channels, const uint8_t* pixels);

std::vector<uint8_t> mkdata_draw_tach(int side);
std::vector<uint8_t> mkdata_draw_shifter(int side);
std::vector<uint8_t> mkdata_draw_pitboard(int side);
std::vector<uint8_t> mkdata_draw_title(int side);
void mkdata_hud_pictures(DataPack* pack);

enum TrackFeatureKind { FEATURE_ROLLERS, FEATURE_TABLETOP, FEATURE_DOUBLE, FEATURE_WHOOPS };

// A piece of the path: a straight (turn 0) or an arc of `turn` radians (+: heading angle grows).
struct TrackPiece {
  float length;
  float turn;
};

struct TrackFeature {
  TrackFeatureKind kind;
  float start;   // arc length of its first foot
  float height;  // of each bump or face
  float length;  // of each bump (rollers, whoops) or of the flat top or gap (tabletop, double)
  int count;     // bumps of rollers and whoops
};

struct TrackDesign {
  std::string folder, display_name;
  int size_exponent;
  float spacing;
  float start_x, start_z, start_heading;  // heading angle: direction (cos, sin) in (x, z)
  std::vector<TrackPiece> pieces;         // must close the loop
  float half_width;
  float pad_half_width;                   // the start area
  float pad_start, pad_end, funnel_end;   // arc lengths: pad [start, end], narrowing until funnel_end
  float gate_line;                        // arc length of the start gates
  int gate_count;
  float gate_spacing;
  std::vector<float> checkpoints;         // arc lengths; [0] is the finish line
  std::vector<TrackFeature> features;
  float hill_height;                      // of the rolling ground around the track
  uint32_t seed;
};

struct TrackPoint {
  float x, z, heading, s, curvature;
};
std::vector<TrackPoint> mkdata_track_path(const TrackDesign& design);
void mkdata_track(const TrackDesign& design, std::vector<DataFile>* files);
TrackDesign mkdata_rabbithill();
// The pictures all tracks share: "roost.png", the sky box "sky-*.ppm", the flare pictures.
void mkdata_shared_textures(std::vector<DataFile>* files);
std::string mkdata_shape(std::span<const ShapeSphere> spheres);
void mkdata_add_shapes(DataPack* pack);

void mkdata_default_pack(DataPack* pack);
int mkdata_write_pack(const DataPack& pack, const std::string& folder);
int mkdata_write_digest_source(const std::string& archive_path, const std::string& source_path);
