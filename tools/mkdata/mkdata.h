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

std::string mkdata_shape(std::span<const ShapeSphere> spheres);
void mkdata_add_shapes(DataPack* pack);

void mkdata_default_pack(DataPack* pack);
int mkdata_write_pack(const DataPack& pack, const std::string& folder);
int mkdata_write_digest_source(const std::string& archive_path, const std::string& source_path);
