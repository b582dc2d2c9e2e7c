// W6 and W7: round trips against an encoder written here from the format's rules, the
// generator's writer, channel conversions, comments and cut-short data.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "image/image_fixture.h"
#include "mkdata/mkdata.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

// The prediction of channel c at (x, y) from the image's own values.
int prediction(const Bytes& img, int w, int bpp, int x, int y, int c) {
  auto at = [&](int px, int py) { return int(img[size_t((py * w + px) * bpp + c)]); };
  if (x == 0 && y == 0) return 0;
  if (y == 0) return at(x - 1, 0);
  if (x == 0) return at(0, y - 1);
  return std::clamp(at(x - 1, y) + at(x, y - 1) - at(x - 1, y - 1), 0, 255);
}

std::string encode(const Bytes& img, int w, int h, int bpp, const std::string& header) {
  std::string out = header;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int c = 0; c < bpp; c++)
        out += char(uint8_t(img[size_t((y * w + x) * bpp + c)] - prediction(img, w, bpp, x, y, c)));
  return out;
}

std::string wimg_header(int w, int h, int bpp) {
  return (bpp == 4 ? "W7\n" : "W6\n") + std::to_string(w) + " " + std::to_string(h) + "\n";
}

Bytes random_image(int w, int h, int bpp, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes img(size_t(w * h * bpp));
  // Smooth areas (small differences) next to noise, so both clamps of the prediction occur.
  for (size_t i = 0; i < img.size(); i++) img[i] = uint8_t(rng() % 3 ? (i * 7) & 0xff : rng());
  return img;
}

// RGB(A) to the requested channels: alpha dropped, or 255 added.
Bytes convert(const Bytes& img, int from, int to) {
  Bytes out;
  for (size_t i = 0; i < img.size(); i += size_t(from))
    for (int c = 0; c < to; c++) out.push_back(c < from ? img[i + size_t(c)] : 255);
  return out;
}

Decoded read_wimg_as(const std::string& path, int bpp) {
  if (bpp == 3) return read_rgb(path);
  return read_rgba(path);
}

TEST(Wimg, RoundTripsOnEdgeShapes) {
  TempFolder tmp;
  const std::pair<int, int> shapes[] = {{1, 9}, {9, 1}, {5, 3}, {7, 7}, {1, 1}};
  for (auto [w, h] : shapes)
    for (int stored : {3, 4})
      for (int wanted : {3, 4}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " stored " + std::to_string(stored) +
                     " read " + std::to_string(wanted));
        const Bytes img = random_image(w, h, stored, uint32_t(w * 100 + h * 10 + stored));
        const std::string file = encode(img, w, h, stored, wimg_header(w, h, stored));
        // The generator's writer makes the same bytes as the format's rules.
        ASSERT_EQ(mkdata_wimg(w, h, stored, img.data()), file);
        Decoded d = read_wimg_as(tmp.write("image.w", file), wanted);
        ASSERT_EQ(d.ok, 1);
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        const Bytes want = convert(img, stored, wanted);
        EXPECT_EQ(level0(d), want);
        EXPECT_EQ(d.chain, expected_chain(want, w, h, wanted, 0));
      }
}

TEST(Wimg, HandMadeFiles) {
  struct Case {
    const char* name;
    std::string file;
    int bpp;
    Bytes level0;
  } cases[] = {
      {"all stored bytes 0: black", "W6 3 2\n"s + std::string(18, '\0'), 3, Bytes(18, 0)},
      {"a W6 read as RGBA is opaque", "W6 2 1\n"s + std::string(6, '\0'), 4, {0, 0, 0, 255, 0, 0, 0, 255}},
      // One pixel wide: every row is predicted from the pixel above it.
      {"a W7 one pixel wide", "W7 1 3\n"s + "\x0a\x14\x1e\x28"s + "\x01\x02\x03\xff"s + "\x01\x02\x03\xff"s, 4,
       {10, 20, 30, 40, 11, 22, 33, 39, 12, 24, 36, 38}},
      // Top row from the left, left column from above; then left + up - upper-left, clamped:
      // 200 + 200 - 10 -> 255, 10 + 10 - 200 -> 0, 70 + 60 - 50 = 80.
      {"the prediction clamps", "W6 2 2\n"s + "\x0a\xc8\x32"s + "\xbe\x42\x0a"s + "\xbe\x42\x14"s + "\x00\x00\x00"s,
       3, {10, 200, 50, 200, 10, 60, 200, 10, 70, 255, 0, 80}},
      {"comments before the numbers", "W6 # mine\n# more\n 1 # w\n1\n"s + "\x05\x06\x07", 3, {5, 6, 7}},
      // The data ends inside the second pixel: it and everything after it are zero.
      {"cut short", "W7 2 2\n"s + "\x01\x02\x03\x04"s + "\x01\x01"s, 4, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no data at all", "W6 2 1\n", 3, Bytes(6, 0)},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = read_wimg_as(tmp.write("image.w", c.file), c.bpp);
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(level0(d), c.level0);
    EXPECT_EQ(d.chain, expected_chain(c.level0, d.width, d.height, c.bpp, 0));
  }
}

TEST(Wimg, BadHeadersFail) {
  const char* failures[] = {"W6", "W6 3", "W6 # c\n", "W6 a 1\n", "W8 1 1\n", "W6 0 1\n", "W7 1 -1\n",
                            "W6 16385 1\n", "W7 1 16385\n", "W6 4294967296 1\n", "w6 1 1\n"};
  TempFolder tmp;
  for (const char* file : failures) {
    SCOPED_TRACE(file);
    EXPECT_EQ(read_rgb(tmp.write("bad.w", file)).ok, 0);
    EXPECT_EQ(read_rgba(tmp.write("bad.w", file)).ok, 0);
  }
}

TEST(Wimg, ReaderTakesOnlyItsMagicsAndSizes) {
  TempFolder tmp;
  const std::string path = tmp.write("x.w", "2 1\n"s + std::string(8, '\x01'));
  for (auto [magic, bpp] : {std::pair{"W5", 3}, {"P6", 3}, {"W6", 2}, {"W7", 1}}) {
    SCOPED_TRACE(magic);
    File* f = fs_open(path.c_str(), "rb");
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(img_read_wimg(magic, f, &px, &w, &h, bpp), 0);
    fs_close(f);
  }
}

}  // namespace
