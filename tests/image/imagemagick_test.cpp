// Files written by another tool (ImageMagick's convert) decode to the pixels it was given,
// and the game's PNG writers produce files that tool reads back to the same values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "image/image_fixture.h"
#include "mkdata/mkdata.h"
#include "support/temp_folder.h"

namespace {

// The real convert, by its full path: scripts/deps installs it. A missing one fails.
constexpr const char* CONVERT = "/usr/bin/convert";

class ImageMagick : public ::testing::Test {
 protected:
  TempFolder tmp;
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(CONVERT)) << CONVERT << " is missing: run scripts/deps (imagemagick)";
  }
  // convert <in> <options> [<format>:]<out>, the output in the test's folder; its path.
  std::string convert(const std::string& in, const std::string& options, const std::string& out,
                      const std::string& format = "") {
    const std::string command =
        std::string(CONVERT) + " '" + in + "' " + options + " '" + format + tmp / out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return tmp / out;
  }
};

Bytes noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = uint8_t(rng());
  return out;
}

TEST_F(ImageMagick, ColourFilesDecodeToTheSamePixels) {
  const Bytes rgb = noise(7 * 5 * 3, 1);
  const std::string source = tmp.write("source.ppm", mkdata_ppm(7, 5, rgb.data()));
  const struct {
    const char* out;
    const char* options;
    const char* format;
  } cases[] = {
      {"rgb.png", "-depth 8 -strip", "PNG24:"},
      {"palette.png", "-depth 8 -strip", "PNG8:"},
      {"binary.ppm", "-depth 8 -strip", ""},
      {"text.ppm", "-depth 8 -strip -compress none", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const std::string path = convert(source, c.options, c.out, c.format);
    Decoded d = std::string(c.out).ends_with(".png") ? read_png(path) : read_rgb(path);
    ASSERT_EQ(d.ok, 1);
    ASSERT_EQ(d.bpp, 3);
    EXPECT_EQ(d.width, 7);
    EXPECT_EQ(d.height, 5);
    EXPECT_EQ(d.chain, expected_chain(rgb, 7, 5, 3, 0));
  }
}

TEST_F(ImageMagick, GreyFilesDecodeToTheSamePixels) {
  const Bytes grey = noise(6 * 3, 2);
  const std::string source = tmp.write("source.pgm", mkdata_pgm(6, 3, grey.data()));
  Decoded d = read_pgm(convert(source, "-depth 8 -strip", "binary.pgm"));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.chain, grey);
  d = read_pgm(convert(source, "-depth 8 -strip -compress none", "text.pgm"));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.chain, grey);
  d = read_png(convert(source, "-depth 8 -strip", "grey.png"));
  ASSERT_EQ(d.ok, 1);
  Bytes rgb;
  for (uint8_t v : grey) rgb.insert(rgb.end(), {v, v, v});
  EXPECT_EQ(level0(d), rgb);
}

TEST_F(ImageMagick, RgbaPngDecodesToTheSamePixels) {
  const Bytes rgba = noise(5 * 4 * 4, 3);
  const std::string source = tmp.write("source.png", mkdata_png(5, 4, 4, rgba.data()));
  Decoded d = read_png(convert(source, "-depth 8 -strip", "rgba.png"));
  ASSERT_EQ(d.ok, 1);
  ASSERT_EQ(d.bpp, 4);
  EXPECT_EQ(d.chain, expected_chain(rgba, 5, 4, 4, 0));
}

TEST_F(ImageMagick, ReadsTheGameWritersFiles) {
  // The screenshot writer: rows bottom-up in memory, top-down in the file.
  const Bytes shot = noise(4 * 3 * 3, 4);
  const std::string shot_path = tmp / "shot.png";
  ASSERT_EQ(img_write_png_rgb(shot_path.c_str(), shot.data(), 4, 3), 1);
  Decoded d = read_rgb(convert(shot_path, "-depth 8 -strip", "shot.ppm"));
  ASSERT_EQ(d.ok, 1);
  Bytes top_down;
  for (int y = 2; y >= 0; y--) top_down.insert(top_down.end(), shot.begin() + y * 12, shot.begin() + y * 12 + 12);
  EXPECT_EQ(level0(d), top_down);

  // The height writer: 16-bit samples, compared as raw little-endian grey.
  const Bytes heights = noise(3 * 2 * 2, 5);
  const std::string heights_path = tmp / "heights.png";
  ASSERT_EQ(img_write_png_grey16(heights_path.c_str(), heights.data(), 3, 2), 1);
  const std::string raw = read_whole_file(convert(heights_path, "-depth 16 -endian LSB", "heights.raw", "gray:"));
  EXPECT_EQ(Bytes(raw.begin(), raw.end()), heights);
}

}  // namespace
