// Loading, saving and freeing the terrain record. Everything here is file work; the GL
// side (texture method, tile textures) is in terrain_gl.cpp and only runs in
// terrain_load.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fs/fs.h"
#include "image/image.h"
#include "platform/velk.h"
#include "shell/settings.h"
#include "terrain/terrain.h"
#include "terrain/terrain_internal.h"
#include "track/track.h"

namespace {

template <typename T>
T* alloc_zeroed(size_t count) {
  T* p = static_cast<T*>(mem_alloc_or_exit(count * sizeof(T)));
  std::memset(p, 0, count * sizeof(T));
  return p;
}

// Rejects a header before any size is derived from it. Bounding n keeps the later shifts by n and
// by n - 6 in range. The last test computes the extent that load_heights stores, since a finite
// spacing can still overflow once multiplied. high == low is accepted and gives flat ground.
bool header_ok(int n, float spacing, float low, float high) {
  return n >= TERRAIN_MIN_EXPONENT && n <= TERRAIN_MAX_EXPONENT && std::isfinite(spacing) && spacing > 0 &&
         std::isfinite(low) && std::isfinite(high) && high >= low &&
         std::isfinite(spacing * static_cast<float>(2 << n));
}

int fail(Terrain* t) {
  terrain_free(t);
  return 0;
}

// Steps 1 to 4: the header and the heights.
bool load_heights(Terrain* t, const char* folder) {
  File* hf = terrain_open_file(folder, "terrain.hf", "rb", 1);
  if (!hf) return false;
  int n = 0;
  float spacing = 0, low = 0, high = 0;
  if (fs_scanf(hf, "%d %f %f %f ", &n, &spacing, &low, &high) != 4 || !header_ok(n, spacing, low, high)) {
    msg_print("Bad height field parameters");
    msg_print("Error reading heights");
    fs_close(hf);
    return false;
  }
  // The trailing space in the format has already eaten the white space after the fourth number, so
  // this byte is either the ':' that announces raw heights or something else, such as end of file,
  // which selects the PNG.
  const int marker = fs_getc(hf);
  const int s = 1 << n, w = 2 * s + 1;
  t->size_exponent = n;
  t->samples_per_side = w;
  t->spacing = spacing;
  t->tile_size = 2 * spacing;
  t->extent = static_cast<float>(2 * s) * spacing;
  t->detail = engine_params.terrain_detail;
  t->min_height = low;
  t->max_height = high;
  t->error_wanted = 1;
  t->error_level = n;
  // One bit for each node of a quadtree with levels 0 to n. The sum 1 + 4 + ... + 4^n is (4^(n+1)
  // - 1) / 3, and integer division absorbs the missing 1: for n = 6, 16384 / 3 gives 5461 nodes,
  // held in 683 bytes.
  const size_t nodes = (4 * static_cast<size_t>(s) * static_cast<size_t>(s)) / 3;
  t->node_active = alloc_zeroed<uint8_t>((nodes + 7) / 8);
  const size_t samples = static_cast<size_t>(w) * static_cast<size_t>(w);
  t->heights = alloc_zeroed<float>(samples);

  // 16-bit samples, little-endian, in grid order.
  uint8_t* raw = alloc_zeroed<uint8_t>(2 * samples);
  if (marker == ':') {
    if (fs_read_zero_filled(hf, raw, 2 * samples) < 2 * samples)
      msg_printf("Warning: height data of '%.900s/terrain.hf' is short; the rest is 0", folder);
  } else {
    const std::string png = std::string(folder) + "/terrain.png";
    uint8_t* pixels;
    int pw, ph;
    if (img_read_png_grey16(png.c_str(), &pixels, &pw, &ph)) {
      for (int j = 0; j < w; j++)
        for (int i = 0; i < w; i++) {
          // Rows and columns past the image repeat its last one, and a larger image is cropped to
          // the grid. With a PNG 129 wide and w = 257, columns 129 to 256 read column 128.
          const size_t from = 2 * (static_cast<size_t>(j < ph ? j : ph - 1) * static_cast<size_t>(pw) +
                                   static_cast<size_t>(i < pw ? i : pw - 1));
          const size_t to = 2 * (static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i));
          raw[to] = pixels[from];
          raw[to + 1] = pixels[from + 1];
        }
      std::free(pixels);
    }
  }
  // Maps 0 to low and 65535 to high; terrain_save encodes with the inverse. With low = 0 and high
  // = 100, a sample of 32768 becomes about 50.0008.
  const float scale = 1.0f / 65535.0f;
  for (size_t k = 0; k < samples; k++) {
    const int v = raw[2 * k] | (raw[2 * k + 1] << 8);
    t->heights[k] = low + (high - low) * static_cast<float>(v) * scale;
  }
  // The digest covers the samples as used, after zero filling or PNG clamping, so it must be taken
  // before raw is freed.
  Rmd160State digest;
  rmd160_init(&digest);
  rmd160_update(&digest, raw, 2 * samples);
  rmd160_final(&digest);
  std::free(raw);
  if (command_line.debug_level >= 2) {
    char hex[41];
    for (int k = 0; k < 20; k++) std::snprintf(hex + 2 * k, 3, "%02x", digest.digest[k]);
    velk_log("%s\n", hex);
  }
  fs_close(hf);
  return true;
}

// Step 6: "shadingx2.ppm" as it is, else "shading.ppm" halved.
bool load_shading(Terrain* t, const char* folder) {
  bool halve = false;
  File* file = terrain_open_file(folder, "shadingx2.ppm", "rb", 0);
  if (!file) {
    file = terrain_open_file(folder, "shading.ppm", "rb", 1);
    if (!file) return false;
    halve = true;
  }
  MipImage* image;
  int width, height;
  const int read = img_read_rgb(file, &image, &width, &height);
  fs_close(file);
  if (!read) {
    msg_print("Error reading shading");
    return false;
  }
  const int w = t->samples_per_side;
  if (width != w || height != w) {
    msg_printf("Bad shading dimensions (%dx%d)", width, height);
    std::free(image);
    return false;
  }
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(w) * 3;
  t->shading = alloc_zeroed<uint8_t>(bytes);
  // Both sources end up on the same half scale: 200 in shading.ppm is stored as 100. Values above
  // 127 can therefore come only from shadingx2.ppm.
  for (size_t k = 0; k < bytes; k++) t->shading[k] = halve ? image[k] >> 1 : image[k];
  std::free(image);
  return true;
}

// Step 8: "tileinfo", else "texturelist". A track without a tile type cannot be drawn
// or ridden (every cell would name a tile that does not exist).
bool load_tile_types(Terrain* t, const char* folder) {
  File* file = terrain_open_file(folder, "tileinfo", "rb", 0);
  if (file) {
    tileinfo_parse(t, file);
  } else {
    file = terrain_open_file(folder, "texturelist", "rb", 1);
    if (!file) return false;
    texturelist_parse(t, file);
  }
  fs_close(file);
  // The parsers return 1 even for an empty file, so the count is the real test. The clamp in
  // load_tile_map also relies on at least one tile type being there.
  if (t->tile_count == 0) {
    msg_printf("No tile types in '%.900s'", folder);
    return false;
  }
  return true;
}

// Step 9.
bool load_tile_map(Terrain* t, const char* folder) {
  File* file = terrain_open_file(folder, "tilemap", "rb", 1);
  if (!file) return false;
  const int s = terrain_tiles_per_side(t);
  const size_t cells = static_cast<size_t>(s) * static_cast<size_t>(s);
  t->tile_map = alloc_zeroed<uint8_t>(cells);
  if (fs_read_zero_filled(file, t->tile_map, cells) < cells)
    msg_printf("Warning: '%.900s/tilemap' is short; the rest is tile 0", folder);
  fs_close(file);
  // Makes each cell name a filled tile type. With 3 tile types a byte of 7 becomes 2.
  for (size_t k = 0; k < cells; k++)
    if (t->tile_map[k] >= t->tile_count) t->tile_map[k] = static_cast<uint8_t>(t->tile_count - 1);
  return true;
}

// Step 11: "shadows.pgm" is optional; its bytes are stored inverted.
bool load_shadows(Terrain* t, const char* folder) {
  const int w = t->samples_per_side;
  const size_t samples = static_cast<size_t>(w) * static_cast<size_t>(w);
  File* file = terrain_open_file(folder, "shadows.pgm", "rb", 0);
  if (!file) {
    t->shadow = alloc_zeroed<uint8_t>(samples);
    return true;
  }
  MipImage* image;
  int width, height;
  const int read = img_read_pgm(file, &image, &width, &height);
  fs_close(file);
  if (!read) {
    msg_print("Error reading shadows");
    return false;
  }
  if (width != w || height != w) {
    velk_log("Bad shadow dimensions (%dx%d)\n", width, height);
    std::free(image);
    return false;
  }
  t->shadow = alloc_zeroed<uint8_t>(samples);
  // In the image 255 means lit and in the record it means fully shadowed, so 255 becomes 0 and 0
  // becomes 255.
  for (size_t k = 0; k < samples; k++) t->shadow[k] = static_cast<uint8_t>(255 - image[k]);
  std::free(image);
  return true;
}

// Clears the pointers after they are freed, so a second terrain_free finds only nulls. The eye
// cell gets a value far outside the grid because 0 would be a real cell.
void set_empty(Terrain* t) {
  std::memset(t, 0, sizeof *t);
  t->eye_cell_x = t->eye_cell_z = TERRAIN_NO_EYE_CELL;
  t->ground_texture_size = 128;
}

const char* const METHOD_MESSAGES[4] = {
    nullptr,
    "Terrain texture rendering with TexSubImage",
    "Terrain texture rendering with CopyTexSubImage",
    "Terrain texture rendering with framebuffer objects",
};

}  // namespace

File* terrain_open_file(const char* folder, const char* name, const char* mode, int report) {
  const std::string path = std::string(folder) + "/" + name;
  File* file = fs_open(path.c_str(), mode);
  if (!file && report) msg_printf("Can't open '%.950s'", path.c_str());
  return file;
}

// The order of steps matters. The heights set the grid size that shading, tile map and shadows are
// checked or sized against, the texture method decides how terrain_load_textures stores tile
// images, and the tile types must be counted before the tile map is clamped. terrain_free comes
// first, so t must be a zeroed record or one loaded earlier.
int terrain_load_steps(Terrain* t, const char* folder, int method_request, bool with_gl) {
  terrain_free(t);
  if (!load_heights(t, folder)) return fail(t);

  if (with_gl) {
    terrain_choose_method(t, method_request);
  } else {
    // Applies the sizing rule of terrain_choose_method without asking the driver, so a request for
    // method 3 stands. A size of 512 stays 512 with method 3 and becomes 256 with methods 1 and 2.
    t->texture_method = method_request == 2 || method_request == 3 ? method_request : 1;
    const int size = engine_params.ground_texture_size > 0 ? engine_params.ground_texture_size : 128;
    t->ground_texture_size = t->texture_method == 3 || size <= 256 ? size : 256;
  }
  msg_print(METHOD_MESSAGES[t->texture_method]);

  if (!load_shading(t, folder)) return fail(t);
  if (with_gl) terrain_log_texture_memory("%lu bytes texture memory used before ground tiles loaded\n");
  if (!load_tile_types(t, folder)) return fail(t);
  if (with_gl) {
    terrain_load_textures(t);
    terrain_log_texture_memory("%lu bytes texture memory used after ground tiles loaded\n");
  }
  if (!load_tile_map(t, folder)) return fail(t);
  if (!load_shadows(t, folder)) return fail(t);

  // One stamp for each ground texture, g per side: N = 6 gives 1 and N = 8 gives 4 x 4 = 16. The
  // minimum exponent keeps the shift from going negative, and terrain_release_gl uses the same g.
  const int g = 1 << (t->size_exponent - 6);
  t->ground_stamp = alloc_zeroed<int>(static_cast<size_t>(g) * static_cast<size_t>(g));
  for (int k = 0; k < g * g; k++) t->ground_stamp[k] = -1;
  return 1;
}

int terrain_load_files(Terrain* t, const char* folder, int method) { return terrain_load_steps(t, folder, method, false); }

int terrain_load(Terrain* t, const char* folder, int method_request) {
  return terrain_load_steps(t, folder, method_request, true);
}

// The GL release has to run first: it reads size_exponent and shading_pieces for its counts, and
// set_empty clears them.
void terrain_free(Terrain* t) {
  terrain_release_gl(t);
  std::free(t->shadow);
  std::free(t->shading_dirty);
  std::free(t->ground_stamp);
  std::free(t->tile_map);
  std::free(t->shading);
  std::free(t->heights);
  std::free(t->node_active);
  std::free(t->node_error);
  std::free(t->node_error_next);
  std::free(t->scratch);
  set_empty(t);
}

namespace {

// A file of the save, written under a temporary name and renamed when all are written.
struct SaveFile {
  const char* name;
  std::string bytes;
};

// In the return, fs_close stands before written so that the file is closed even after a short
// write. Its result counts too, since buffered data may fail only at that point.
bool write_all(const std::string& path, const std::string& bytes) {
  File* file = fs_open(path.c_str(), "wb");
  if (!file) return false;
  const bool written = fs_write(file, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  return fs_close(file) && written;
}

std::string ppm_header(int w) {
  char text[64];
  std::snprintf(text, sizeof text, "P6\n%d %d\n255\n", w, w);
  return text;
}

}  // namespace

int terrain_save(Terrain* t) {
  if (!t->heights) return 0;
  const int w = t->samples_per_side, s = terrain_tiles_per_side(t);
  const size_t samples = static_cast<size_t>(w) * static_cast<size_t>(w);
  // The range is measured again from the samples, because the header and the 16-bit encoding must
  // use the same low and high. The record takes the new range even if a write below fails.
  float low = t->heights[0], high = t->heights[0];
  for (size_t k = 1; k < samples; k++) {
    low = std::fmin(low, t->heights[k]);
    high = std::fmax(high, t->heights[k]);
  }
  t->min_height = low;
  t->max_height = high;

  const std::string folder = std::string("@") + track_name + "/";
  const std::string temp = ".new";

  // "terrain.png" first: "terrain.hf" names no raw heights, so the pair must land together.
  std::vector<uint8_t> grey(2 * samples, 0);
  // Flat ground keeps all samples 0, which avoids dividing by zero; the loader turns 0 back into
  // low.
  if (high > low) {
    const float inv = 1.0f / (high - low);
    for (size_t k = 0; k < samples; k++) {
      // Adding 0.5 rounds to nearest: with a range of 0 to 100, a height of 25 gives 16384.25 and
      // is stored as 16384. The highest sample comes to about 65535.5, so it is clamped before it
      // is split into two bytes.
      float f = (t->heights[k] - low) * inv * 65535.0f + 0.5f;
      const int v = f >= 65535.0f ? 65535 : (f > 0 ? static_cast<int>(f) : 0);
      grey[2 * k] = static_cast<uint8_t>(v);
      grey[2 * k + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  if (!img_write_png_grey16((folder + "terrain.png" + temp).c_str(), grey.data(), w, w)) {
    msg_print("Can't open 'terrain.png'");
    return 0;
  }

  char header[128];
  // No ':' follows the numbers, which is what sends load_heights to terrain.png.
  std::snprintf(header, sizeof header, "%d %f %f %f\n", t->size_exponent, static_cast<double>(t->spacing),
                static_cast<double>(low), static_cast<double>(high));
  std::string shading = ppm_header(w), shading2 = ppm_header(w);
  for (size_t k = 0; k < 3 * samples; k++) {
    // Undoes the halving of load_shading for shading.ppm, where a stored 150 has to be cut to 255;
    // shadingx2.ppm takes the stored value unchanged.
    const int v = 2 * t->shading[k];
    shading += static_cast<char>(v > 255 ? 255 : v);
    shading2 += static_cast<char>(t->shading[k]);
  }
  const SaveFile files[] = {
      {"terrain.hf", header},
      {"shading.ppm", shading},
      {"shadingx2.ppm", shading2},
      {"tilemap", std::string(reinterpret_cast<const char*>(t->tile_map), static_cast<size_t>(s) * static_cast<size_t>(s))},
  };
  // The temporary files are all complete before the first rename, so a failed write leaves the
  // track's current files untouched.
  for (const SaveFile& f : files)
    if (!write_all(folder + f.name + temp, f.bytes)) {
      msg_printf("Can't open '%s'", f.name);
      return 0;
    }
  if (!fs_rename((folder + "terrain.png" + temp).c_str(), (folder + "terrain.png").c_str())) {
    msg_print("Can't open 'terrain.png'");
    return 0;
  }
  for (const SaveFile& f : files)
    if (!fs_rename((folder + f.name + temp).c_str(), (folder + f.name).c_str())) {
      msg_printf("Can't open '%s'", f.name);
      return 0;
    }
  return 1;
}
