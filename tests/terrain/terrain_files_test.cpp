// Loading, saving and freeing the terrain record from real track folders.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fs/fs_fixture.h"
#include "image/image.h"
#include "mkdata/mkdata.h"
#include "support/message_watch.h"
#include "terrain/terrain.h"
#include "track/track.h"

namespace {

// The grid that size exponent 6 gives: 2^6 = 64 tiles per side and, at two sample steps per tile,
// 2 * 64 + 1 = 129 samples per side.
constexpr int N = 6, S = 64, W = 129;

// Packs each sample low byte first whatever the host's byte order, as the loader expects it: 32768
// becomes the bytes 0x00, 0x80.
std::string raw_heights(const std::vector<uint16_t>& values) {
  std::string out;
  for (uint16_t v : values) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  }
  return out;
}

// For 129 x 129 the header takes 3 + 8 + 4 = 15 bytes, so pixel k starts at byte 15 + 3 * k.
// SaveAndReload relies on the same layout.
std::string ppm(int w, int h, uint8_t value) {
  return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(static_cast<size_t>(w * h * 3), static_cast<char>(value));
}

// The value of sample (i, j) in a field where it encodes its own position.
uint16_t ramp(int i, int j) { return static_cast<uint16_t>((i * 400 + j * 3) % 65536); }

// One record lives through a whole test, so several loads in a row go into the same object and
// also show that a load copes with what the previous one left there. Files go into the installed
// folder, while terrain_save writes to the user folder.
class TerrainFiles : public DataFolders {
 protected:
  std::unique_ptr<Terrain> t = std::make_unique<Terrain>();

  void TearDown() override {
    terrain_free(t.get());
    DataFolders::TearDown();
  }

  // A complete small track "tt" in the installed folder: raw heights, "shadingx2.ppm",
  // a four-tile "texturelist" and a tile map; callers replace or remove single files.
  void put_track(const std::string& header = "6 2 0 100\n") {
    // Samples differ from their neighbours, so a swapped row and column shows up: ramp(3, 5) is
    // 1215 but ramp(5, 3) is 2009.
    std::vector<uint16_t> heights(W * W);
    for (int j = 0; j < W; j++)
      for (int i = 0; i < W; i++) heights[static_cast<size_t>(j * W + i)] = ramp(i, j);
    // The ':' after the header line announces raw samples in this same file. Without it the
    // heights come from terrain.png, or are flat when there is no such picture.
    put("terrain.hf", header + ":" + raw_heights(heights));
    put("shadingx2.ppm", ppm(W, W, 100));
    put("texturelist", "dirt.png\ngrass.png\ndirt-grass-0011.png\nrock.png\n");
    // One byte per tile. The list above has types 0 to 3, so the 9 at tile 5 is out of range on
    // purpose and must load as 3.
    std::string tiles(S * S, '\1');
    tiles[5] = 9;
    put("tilemap", tiles);
  }
  void put(const std::string& name, const std::string& bytes) { put_installed("tt/" + name, bytes); }
  void remove(const std::string& name) { std::filesystem::remove(installed + "/tt/" + name); }
  int load() { return terrain_load_files(t.get(), "@tt", 1); }
  // Rows follow one another, i along a row and j counting rows, the same order in which put_track
  // writes them.
  float height(int i, int j) const { return t->heights[static_cast<size_t>(j * t->samples_per_side + i)]; }
  // What a failed load must leave: no buffers and no tiles, but the eye cell and the ground
  // texture size at their starting values, which are not simply zero.
  void expect_empty() const {
    EXPECT_EQ(t->heights, nullptr);
    EXPECT_EQ(t->tile_map, nullptr);
    EXPECT_EQ(t->shading, nullptr);
    EXPECT_EQ(t->shadow, nullptr);
    EXPECT_EQ(t->tile_count, 0);
    EXPECT_EQ(t->eye_cell_x, TERRAIN_NO_EYE_CELL);
    EXPECT_EQ(t->ground_texture_size, 128);
  }
};

TEST_F(TerrainFiles, RawHeightsFillTheRecord) {
  put_track();
  std::vector<uint16_t> heights(W * W, 0);
  // Index W + 1 is sample (1, 1). The full 65535 maps to the header's maximum, 100.
  heights[W + 1] = 65535;
  // Sample (2, 0): 32768 * 100 / 65535 = 50.00076, which shows that the divisor is 65535 and not
  // 65536.
  heights[2] = 32768;
  put("terrain.hf", "6 2 0 100\n:" + raw_heights(heights));
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(t->size_exponent, 6);
  EXPECT_EQ(t->samples_per_side, W);
  EXPECT_EQ(terrain_tiles_per_side(t.get()), 64);
  // Each tile spans two steps of the header's spacing 2, so 4 units, and 64 tiles make 256.
  EXPECT_FLOAT_EQ(t->extent, 256);
  EXPECT_FLOAT_EQ(t->tile_size, 4);
  EXPECT_FLOAT_EQ(t->spacing, 2);
  EXPECT_FLOAT_EQ(height(1, 1), 100);
  EXPECT_FLOAT_EQ(height(0, 0), 0);
  EXPECT_NEAR(height(2, 0), 50.00076f, 1e-4f);
  EXPECT_EQ(t->texture_method, 1);
  EXPECT_EQ(t->tile_count, 4);
  EXPECT_EQ(t->tile_map[5], 3);  // clamped to the last tile type
  EXPECT_EQ(t->tile_map[6], 1);
  // The name "dirt-grass-0011.png" joins type 0 and type 1, and its digits read as binary give 3,
  // so the descriptor is 0 + 256 + 3 = 259.
  EXPECT_EQ(t->tile_descriptor[2], (0 << 16) | (1 << 8) | 3);
  EXPECT_EQ(t->shading[0], 100);
  EXPECT_EQ(t->shadow[0], 0);
  EXPECT_EQ(t->ground_stamp[0], -1);
  EXPECT_NE(t->node_active, nullptr);
}

TEST_F(TerrainFiles, HeightsFromPngOrNone) {
  put_track("6 2 10 20\n");
  // A 3 x 2 picture: its last column and row repeat over the rest of the grid.
  put("terrain.hf", "6 2 10 20\n");
  std::filesystem::create_directories(installed + "/tt");
  // With heights from 10 to 20, 13107 is a fifth of 65535 and gives 12, and 26214 is two fifths
  // and gives 14. Sample (128, 128) repeats the last pixel, 14, and (1, 128) repeats the middle
  // one of the second row, 10.
  const uint16_t px[6] = {0, 65535, 13107, 65535, 0, 26214};
  uint8_t bytes[12];
  for (int k = 0; k < 6; k++) {
    bytes[2 * k] = static_cast<uint8_t>(px[k]);
    bytes[2 * k + 1] = static_cast<uint8_t>(px[k] >> 8);
  }
  ASSERT_EQ(img_write_png_grey16((installed + "/tt/terrain.png").c_str(), bytes, 3, 2), 1);
  ASSERT_EQ(load(), 1);
  EXPECT_FLOAT_EQ(height(0, 0), 10);
  EXPECT_FLOAT_EQ(height(1, 0), 20);
  EXPECT_FLOAT_EQ(height(2, 0), 12);
  EXPECT_FLOAT_EQ(height(100, 0), 12);
  EXPECT_FLOAT_EQ(height(0, 1), 20);
  EXPECT_FLOAT_EQ(height(128, 128), 14);
  EXPECT_FLOAT_EQ(height(1, 128), 10);

  // With neither raw data nor a picture the load still succeeds, and every sample sits at the
  // header's minimum.
  remove("terrain.png");
  ASSERT_EQ(load(), 1);
  for (int k : {0, 77, W * W - 1}) EXPECT_FLOAT_EQ(t->heights[k], 10);
}

TEST_F(TerrainFiles, ShadingAndShadowFiles) {
  put_track();
  remove("shadingx2.ppm");
  put("shading.ppm", ppm(W, W, 255));
  put("shadows.pgm", "P5\n129 129\n255\n" + std::string(W * W, '\x28'));
  ASSERT_EQ(load(), 1);
  // "shading.ppm" is halved on loading, 255 to 127, while the x2 file's values are kept as they
  // are.
  EXPECT_EQ(t->shading[7], 127);
  // Shadows are stored inverted: 0x28 is 40, so the record holds 215. Without a shadow file it
  // holds 0, as after a fully white picture.
  EXPECT_EQ(t->shadow[W * W - 1], 255 - 0x28);

  // "shadingx2.ppm" wins over "shading.ppm".
  put("shadingx2.ppm", ppm(W, W, 200));
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(t->shading[7], 200);
}

// The cases share one record, so each failure also starts from what the one before it left. The
// order of the messages follows the case, not a fixed list: a missing "shadingx2.ppm" is reported
// under the name of the fallback, "shading.ppm".
TEST_F(TerrainFiles, FailuresLeaveTheEmptyRecordAndTheNextLoadWorks) {
  const struct {
    const char* what;
    const char* file;    // replaced (or removed when bytes is null)
    const char* bytes;
    const char* message;  // on screen; null: the log only
  } cases[] = {
      {"no height field", "terrain.hf", nullptr, "Can't open '@tt/terrain.hf'"},
      {"no shading at all", "shadingx2.ppm", nullptr, "Can't open '@tt/shading.ppm'"},
      {"no tile types", "texturelist", nullptr, "Can't open '@tt/texturelist'"},
      {"no tile map", "tilemap", nullptr, "Can't open '@tt/tilemap'"},
      {"empty texturelist", "texturelist", "\n  \n", "No tile types in '@tt'"},
      {"shading of another size", "shadingx2.ppm", "P6\n128 129\n255\n", "Bad shading dimensions (128x129)"},
      {"unreadable shading", "shadingx2.ppm", "P4\n1 1\n", "Error reading shading"},
      {"unreadable shadows", "shadows.pgm", "P7 nonsense", "Error reading shadows"},
      {"shadows of another size", "shadows.pgm", "P5\n12 12\n255\n", nullptr},
  };
  for (const auto& c : cases) {
    // Puts back whatever the previous case replaced or removed. It does not write "shadows.pgm",
    // so that one has to be removed separately or it would spoil the later cases.
    put_track();
    remove("shadows.pgm");
    if (c.bytes)
      put(c.file, c.bytes);
    else
      remove(c.file);
    MessageWatch messages;
    EXPECT_EQ(load(), 0) << c.what;
    if (c.message) {
      EXPECT_TRUE(messages.has(c.message)) << c.what << ": " << messages.text();
    }
    expect_empty();
  }
  put_track();
  remove("shadows.pgm");
  EXPECT_EQ(load(), 1);
}

TEST_F(TerrainFiles, HostileHeadersAreRefusedBeforeAnythingIsSized) {
  // Covers exponents outside the accepted range, spacings that are zero, negative or too big for a
  // float, a maximum below the minimum, and missing or non-numeric fields. In the last header 1e35
  // itself fits a float, but the side length 2048 * 2 * 1e35 is about 4.1e38 and does not.
  for (const char* header : {"5 2 0 100\n", "12 2 0 100\n", "-3 2 0 100\n", "2000000000 2 0 100\n", "6 0 0 100\n",
                             "6 -2 0 100\n", "6 1e39 0 100\n", "6 2 100 0\n", "6 2 0 1e39\n", "6 2\n", "six 2 0 100\n",
                             "11 1e35 0 1\n"}) {
    put_track(header);
    MessageWatch messages;
    EXPECT_EQ(load(), 0) << header;
    // The whole text is compared, so any further message, such as one about shading, would fail
    // the test: loading stops at the header.
    EXPECT_EQ(messages.text(), "Bad height field parameters\nError reading heights\n") << header;
    expect_empty();
  }
}

TEST_F(TerrainFiles, ShortDataIsZeroFilledAndWarned) {
  put_track();
  // 101 bytes are 50 whole samples, 0 to 49, plus the low byte of sample 50. That one reads as
  // 0x00ff = 255, or about 5.02, and the rest are zero, which is the minimum height 5.
  put("terrain.hf", "6 2 5 10\n:" + std::string(101, '\xff'));
  put("tilemap", std::string(100, '\2'));
  MessageWatch messages;
  ASSERT_EQ(load(), 1);
  EXPECT_FLOAT_EQ(height(49, 0), 10);
  EXPECT_NEAR(height(50, 0), 5 + 5 * 255 / 65535.0f, 1e-4f);  // only its low byte came
  EXPECT_FLOAT_EQ(height(128, 128), 5);
  EXPECT_EQ(t->tile_map[99], 2);
  EXPECT_EQ(t->tile_map[100], 0);
  EXPECT_TRUE(messages.has("height data of '@tt/terrain.hf' is short")) << messages.text();
  EXPECT_TRUE(messages.has("'@tt/tilemap' is short")) << messages.text();
}

TEST_F(TerrainFiles, SaveAndReload) {
  put_track();
  remove("shadingx2.ppm");
  put("shading.ppm", ppm(W, W, 255));
  ASSERT_EQ(load(), 1);
  t->heights[3] = 140;  // beyond the old maximum, as the brush may leave it
  t->shading[0] = 100;
  t->tile_map[9] = 2;
  // terrain_save takes no folder: track_name decides which one in the user folder is written.
  std::snprintf(track_name, sizeof track_name, "tt");
  ASSERT_EQ(terrain_save(t.get()), 1);
  EXPECT_FLOAT_EQ(t->max_height, 140);
  EXPECT_FLOAT_EQ(t->min_height, 0);
  // Saving works out the range again from the samples. There is no ':' after the line, so a reload
  // takes the heights from the saved terrain.png.
  EXPECT_EQ(read_whole_file(user + "/tt/terrain.hf"), "6 2.000000 0.000000 140.000000\n");
  const std::string shading = read_whole_file(user + "/tt/shading.ppm");
  ASSERT_EQ(shading.size(), 15 + 3u * W * W);
  // Byte 15 is the red of the first pixel. Saving doubles what loading halved: 100 is written as
  // 200, and the untouched 127 as 254, so 255 does not come back but the value in the record does.
  EXPECT_EQ(static_cast<uint8_t>(shading[15]), 200);
  EXPECT_EQ(static_cast<uint8_t>(shading[18]), 254);
  EXPECT_FALSE(std::filesystem::exists(user + "/tt/terrain.png.new"));

  std::vector<float> before(t->heights, t->heights + W * W);
  ASSERT_EQ(load(), 1);  // the user folder's files come first
  // The picture has 16 bits per sample, so a height may move by up to one step of the new range,
  // 140 / 65535 or about 0.002.
  for (int k = 0; k < W * W; k++) ASSERT_NEAR(t->heights[k], before[static_cast<size_t>(k)], 140.0f / 65535) << k;
  EXPECT_FLOAT_EQ(t->heights[3], 140);
  EXPECT_EQ(t->shading[0], 100);
  EXPECT_EQ(t->shading[3], 127);
  EXPECT_EQ(t->tile_map[9], 2);
}

TEST_F(TerrainFiles, FlatTerrainSavesZerosAndReloadsFlat) {
  // Minimum and maximum are equal, so the varied raw samples all load as 7. Saving then has a
  // range of zero and must not divide by it.
  put_track("6 2 7 7\n");
  ASSERT_EQ(load(), 1);
  std::snprintf(track_name, sizeof track_name, "flat");
  ASSERT_EQ(terrain_save(t.get()), 1);
  uint8_t* samples;
  int w, h;
  ASSERT_EQ(img_read_png_grey16((user + "/flat/terrain.png").c_str(), &samples, &w, &h), 1);
  ASSERT_EQ(w, W);
  bool all_zero = true;
  for (int k = 0; k < 2 * W * W; k++) all_zero = all_zero && samples[k] == 0;
  // The reader hands over a malloc buffer that the caller has to free.
  std::free(samples);
  EXPECT_TRUE(all_zero);
  // A load fails without a list of tile types, so the new folder is given one before the reload.
  put_installed("flat/texturelist", "dirt.png\n");
  ASSERT_EQ(terrain_load_files(t.get(), "@flat", 1), 1);
  EXPECT_FLOAT_EQ(height(64, 64), 7);
}

TEST_F(TerrainFiles, FailedSaveKeepsTheOldFiles) {
  put_track();
  ASSERT_EQ(load(), 1);
  std::snprintf(track_name, sizeof track_name, "tt");
  // A folder where the new height picture would go: its rename fails.
  std::filesystem::create_directories(user + "/tt/terrain.png.new/x");
  MessageWatch messages;
  EXPECT_EQ(terrain_save(t.get()), 0);
  EXPECT_TRUE(messages.has("Can't open 'terrain.png'")) << messages.text();
  // A new header here would hide the installed one and its raw heights, so it must not appear
  // unless the picture was written first.
  EXPECT_FALSE(std::filesystem::exists(user + "/tt/terrain.hf"));
  ASSERT_EQ(load(), 1);  // still the installed raw heights
  EXPECT_NEAR(height(3, 5), 100.0f * ramp(3, 5) / 65535, 1e-3f);
}

TEST_F(TerrainFiles, OpenFileReportsThePath) {
  MessageWatch messages;
  // The last argument decides whether a failed open is reported; the result is null either way.
  EXPECT_EQ(terrain_open_file("@nowhere", "tilemap", "rb", 0), nullptr);
  EXPECT_EQ(messages.text(), "");
  EXPECT_EQ(terrain_open_file("@nowhere", "tilemap", "rb", 1), nullptr);
  EXPECT_EQ(messages.text(), "Can't open '@nowhere/tilemap'\n");
}

}  // namespace
