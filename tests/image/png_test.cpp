// PNG: every colour type and depth expanded to 8-bit RGB or RGBA, 16-bit grey reading,
// the info text, the mip tags, the writers, and hostile or cut-short files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "fs/fs_fixture.h"
#include "image/image_fixture.h"
#include "mkdata/mkdata.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "util/util.h"

namespace {

// Makes PNG files in memory, writes them to a temporary folder and checks what the readers return
// for them. Most tests describe a picture with a fixture, turn it into file bytes, decode it and
// compare level 0, then the chain built from it. Texts placed around the image data, or in a side
// file named after the picture, feed the info string, and tags in that string change how the mip
// levels are made. The writers are tested by reading their files back. Damaged files are put
// together chunk by chunk, so that a single field is wrong while the checksums still hold.
Bytes noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = uint8_t(rng());
  return out;
}

// The rows are given as the file stores them: packed bits for small depths, high byte first for
// 16-bit samples. Palette, colour key, interlacing and texts are filled in afterwards by the tests
// that need them.
PngFixture fixture(int w, int h, int colour, int depth, Bytes rows) {
  PngFixture f;
  f.width = w;
  f.height = h;
  f.colour = colour;
  f.depth = depth;
  f.rows = std::move(rows);
  return f;
}

struct ConversionCase {
  const char* name;
  PngFixture png;
  int bpp;
  Bytes level0;
};

// Each case gives the stored rows and the 8-bit pixels expected from them. Anything with
// transparency must come out with four bytes per pixel, the rest with three.
std::vector<ConversionCase> conversion_cases() {
  std::vector<ConversionCase> cases;
  PngFixture palette = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  cases.push_back({"palette", palette, 3, {0, 0, 255, 255, 0, 0, 0, 255, 0}});
  // The byte 0x02 holds the two indexes 0 and 2. The alpha table has just two entries, so index 2
  // lies beyond it and counts as opaque.
  PngFixture palette_trns = fixture(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x02});
  palette_trns.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  palette_trns.palette_alpha = {0, 128};
  cases.push_back({"4-bit palette with tRNS", palette_trns, 4, {255, 0, 0, 0, 0, 0, 255, 255}});
  // 0x1b is 00 01 10 11 in bits, giving 0, 85, 170 and 255. The fifth pixel is the top two bits of
  // 0x40, and the other six bits pad the row.
  cases.push_back({"grey 2-bit", fixture(5, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1b, 0x40}), 3,
                   {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255, 85, 85, 85}});
  cases.push_back({"grey 1-bit", fixture(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xa0}), 3, {255, 255, 255, 0, 0, 0, 255, 255, 255}});
  cases.push_back({"grey 16-bit keeps the high bytes", fixture(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xab, 0xcd}), 3,
                   {0x12, 0x12, 0x12, 0xab, 0xab, 0xab}});
  cases.push_back({"RGB 16-bit", fixture(1, 1, PNG_COLOR_TYPE_RGB, 16, {1, 2, 0x80, 0x81, 0xff, 0xfe}), 3, {1, 0x80, 0xff}});
  // Alpha 0x44ff would round to 0x45 if it were scaled to 8 bits; the expected 0x44 shows that the
  // low byte is just dropped.
  cases.push_back({"RGBA 16-bit", fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x11, 0, 0x22, 0, 0x33, 0, 0x44, 0xff}), 4,
                   {0x11, 0x22, 0x33, 0x44}});
  cases.push_back({"grey with alpha", fixture(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 100, 200, 255}), 4,
                   {7, 7, 7, 100, 200, 200, 200, 255}});
  // A pixel equal to the key becomes transparent but keeps its colour: 85 turns into 85, 85, 85,
  // 0.
  PngFixture grey_key = fixture(3, 1, PNG_COLOR_TYPE_GRAY, 8, {85, 0, 255});
  grey_key.colour_key = true;
  grey_key.key.gray = 85;
  cases.push_back({"grey with a tRNS key", grey_key, 4, {85, 85, 85, 0, 0, 0, 0, 255, 255, 255, 255, 255}});
  // The key has to match in all three channels. 1, 2, 4 differs from it in blue alone and stays
  // opaque.
  PngFixture rgb_key = fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4});
  rgb_key.colour_key = true;
  rgb_key.key.red = 1;
  rgb_key.key.green = 2;
  rgb_key.key.blue = 3;
  cases.push_back({"RGB with a tRNS key", rgb_key, 4, {1, 2, 3, 0, 1, 2, 4, 255}});
  const Bytes rgba = noise(7 * 5 * 4, 5);
  cases.push_back({"RGBA 8-bit", fixture(7, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba), 4, rgba});
  // The same pixels in the same order as the case before; interlacing changes the storage in the
  // file and must not change the result.
  PngFixture interlaced = fixture(7, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
  interlaced.interlaced = true;
  cases.push_back({"interlaced", interlaced, 4, rgba});
  // With a width of 1 the levels shrink in height alone, 6 to 3 to 1, which takes the reducer down
  // a single column.
  const Bytes rgb = noise(1 * 6 * 3, 6);
  cases.push_back({"RGB one pixel wide", fixture(1, 6, PNG_COLOR_TYPE_RGB, 8, rgb), 3, rgb});
  return cases;
}

TEST(Png, ConversionsToEightBitRgbOrRgba) {
  TempFolder tmp;
  for (const ConversionCase& c : conversion_cases()) {
    SCOPED_TRACE(c.name);
    Decoded d = read_png(tmp.write("fixture.png", png_fixture_bytes(c.png)));
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.width, c.png.width);
    EXPECT_EQ(d.height, c.png.height);
    EXPECT_EQ(d.bpp, c.bpp);
    EXPECT_EQ(level0(d), c.level0);
    EXPECT_EQ(d.chain, expected_chain(c.level0, d.width, d.height, c.bpp, 0));
    // The fixtures have no texts and no side file lies next to them, so no info may be reported.
    EXPECT_FALSE(d.has_info);
  }
}

// Packs samples low byte first, the order the 16-bit reader returns and the writer takes. PNG
// files store them the other way round.
Bytes grey16(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  return out;
}

TEST(Png, AnyPngAsSixteenBitGrey) {
  PngFixture palette = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 2, 0});
  palette.palette = {{0, 0, 0}, {100, 100, 100}, {255, 255, 255}};
  palette.palette_alpha = {255, 0, 255};  // alpha is stripped
  // Widening multiplies by 257, which puts the 8-bit value into both bytes: 1 becomes 0x0101 and
  // 254 becomes 0xfefe. The 2-bit values go to 8 bits first, so 1 becomes 85 and then 85*257. The
  // RGB cases have equal channels, so the result does not depend on how the channels are weighted.
  const struct {
    const char* name;
    PngFixture png;
    Bytes samples;
  } cases[] = {
      {"palette: v x 257", palette, grey16({100 * 257, 255 * 257, 0})},
      {"16-bit grey, little-endian", fixture(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xab, 0xcd}), grey16({0x1234, 0xabcd})},
      {"8-bit grey widened", fixture(2, 1, PNG_COLOR_TYPE_GRAY, 8, {1, 254}), grey16({0x0101, 0xfefe})},
      {"2-bit grey widened", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1b}), grey16({0, 85 * 257, 170 * 257, 0xffff})},
      {"grey RGB", fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {9, 9, 9, 200, 200, 200}), grey16({9 * 257, 200 * 257})},
      {"grey RGBA 16-bit, alpha stripped", fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0, 0}),
       grey16({0x1234})},
      {"grey with alpha", fixture(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {1, 0, 2, 50, 3, 100, 4, 255}),
       grey16({257, 2 * 257, 3 * 257, 4 * 257})},
  };
  TempFolder tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = read_grey16(tmp.write("heights.png", png_fixture_bytes(c.png)));
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.width, c.png.width);
    EXPECT_EQ(d.height, c.png.height);
    EXPECT_EQ(d.chain, c.samples);
  }
}

TEST(Png, GreySixteenWriterRoundTrip) {
  TempFolder tmp;
  // 0x00ff and 0xff00 swap places if the bytes are exchanged, so a wrong byte order cannot go
  // unnoticed.
  const Bytes samples = grey16({0, 0x1234, 0xffff, 0x00ff, 0xff00, 0x8001});
  const std::string path = tmp / "out/heights.png";
  ASSERT_EQ(img_write_png_grey16(path.c_str(), samples.data(), 3, 2), 1);
  Decoded d = read_grey16(path);
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.chain, samples);
  // As 8-bit RGB each sample keeps its high byte: the file holds the samples big-endian.
  Decoded rgb = read_png(path);
  ASSERT_EQ(rgb.ok, 1);
  // The high bytes are 0, 0x12, 0xff, 0, 0xff and 0x80, each repeated for the three channels.
  EXPECT_EQ(level0(rgb), (Bytes{0, 0, 0, 0x12, 0x12, 0x12, 0xff, 0xff, 0xff, 0, 0, 0, 0xff, 0xff, 0xff, 0x80, 0x80, 0x80}));
}

TEST(Png, RgbWriterTakesRowsBottomUp) {
  TempFolder tmp;
  // In memory: red, green, blue from the first row on; in the file: blue on top.
  const Bytes pixels = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255};
  const std::string path = tmp / "shot.png";
  ASSERT_EQ(img_write_png_rgb(path.c_str(), pixels.data(), 2, 3), 1);
  Decoded d = read_png(path);
  ASSERT_EQ(d.ok, 1);
  ASSERT_EQ(d.bpp, 3);
  // The file's first row is the last one in memory. Rows change places, but the pixels within a
  // row keep their order.
  EXPECT_EQ(level0(d), (Bytes{0, 0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0}));
}

TEST(Png, WritersReplaceWholeFilesAndReportFailure) {
  TempFolder tmp;
  const Bytes px(4 * 4 * 3, 77);
  // The target already exists, so the writer has to replace the old contents and not fail or
  // append.
  const std::string path = tmp.write("shot.png", "old contents");
  ASSERT_EQ(img_write_png_rgb(path.c_str(), px.data(), 4, 4), 1);
  EXPECT_EQ(read_png(path).ok, 1);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";

  // This path goes through a regular file as if it were a folder, so no file can be created there
  // and the writers must return 0.
  const std::string under_a_file = tmp.write("plain.txt", "x") + "/shot.png";
  EXPECT_EQ(img_write_png_rgb(under_a_file.c_str(), px.data(), 4, 4), 0);
  EXPECT_EQ(img_write_png_grey16(under_a_file.c_str(), px.data(), 2, 2), 0);
  // An empty picture is refused, and the check below makes sure that no file was created for it.
  EXPECT_EQ(img_write_png_rgb((tmp / "zero.png").c_str(), px.data(), 0, 4), 0);
  EXPECT_FALSE(std::filesystem::exists(tmp / "zero.png"));
}

TEST(Png, GeneratorPngsReadBack) {
  TempFolder tmp;
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    // The channel count doubles as the seed, so the two rounds use different noise.
    const Bytes px = noise(size_t(9 * 4 * channels), uint32_t(channels));
    Decoded d = read_png(tmp.write("gen.png", mkdata_png(9, 4, channels, px.data())));
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.bpp, channels);
    EXPECT_EQ(d.chain, expected_chain(px, 9, 4, channels, 0));
  }
  // With a side of 0 the generator returns an empty string and has no pixels to read, so a null
  // pointer will do.
  EXPECT_EQ(mkdata_png(0, 4, 3, nullptr), "");
}

// A 2x2 RGB picture needs 2*2*3 = 12 bytes. Its pixels don't matter here, just the texts before
// and after the image data.
PngFixture with_texts(std::vector<PngText> before, std::vector<PngText> after) {
  PngFixture f = fixture(2, 2, PNG_COLOR_TYPE_RGB, 8, Bytes(12, 1));
  f.before = std::move(before);
  f.after = std::move(after);
  return f;
}

TEST(Png, InfoTextJoinsChunksInFileOrderThenTheSideFile) {
  TempFolder tmp;
  const PngFixture all = with_texts({{"Comment", "one ", false}, {"Title", "two ", true}},
                                    {{"Comment", "three ", false}, {"Author", "four", true}});
  const std::string path = tmp.write("a.png", png_fixture_bytes(all));
  // The texts are joined by their place in the file and not by keyword, with the keywords left out
  // and nothing put between them. Those behind the image data count too, so the reader has to go
  // on to the end of the file.
  EXPECT_EQ(read_png(path).info, "one two three four");
  // The side file's name is the full picture name plus ".info". Its text goes last, again without
  // a separator.
  tmp.write("a.png.info", "[compress]\nfive");
  Decoded d = read_png(path);
  EXPECT_TRUE(d.has_info);
  EXPECT_EQ(d.info, "one two three four[compress]\nfive");

  const std::string plain = tmp.write("b.png", png_fixture_bytes(with_texts({}, {})));
  EXPECT_FALSE(read_png(plain).has_info);
  tmp.write("b.png.info", "side only");
  // A side file is enough by itself; the picture needs no text chunk.
  EXPECT_EQ(read_png(plain).info, "side only");
}

using PngDataTest = DataFolders;

// The picture is opened by an "@" path, so its side file has to be looked up the same way and not
// as a plain file name.
TEST_F(PngDataTest, DataPathFindsItsSideFileInTheDataFolders) {
  put_installed("textures/sign.png", png_fixture_bytes(with_texts({{"Comment", "chunk:", false}}, {})));
  put_installed("textures/sign.png.info", "side");
  Decoded d = read_png("@textures/sign.png");
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.info, "chunk:side");
}

// The three transparent pixels must not tint the next level. Its alpha tells the two modes apart:
// 255/4 = 63 when averaged, 255 when the largest is taken.
Bytes one_opaque_of_four() { return {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 200, 100, 50, 255}; }

TEST(Png, MipMaxAlphaFromChunkOrSideFile) {
  TempFolder tmp;
  PngFixture f = fixture(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, one_opaque_of_four());
  Decoded d = read_png(tmp.write("plain.png", png_fixture_bytes(f)));
  EXPECT_EQ(chain_level(d.chain, 2, 2, 4, 1), (Bytes{200, 100, 50, 63}));
  // The tag counts anywhere within the text, here between other words and in a chunk that follows
  // the pixels.
  f.after = {{"Comment", "x [mip_max_alpha] y", false}};
  d = read_png(tmp.write("tagged.png", png_fixture_bytes(f)));
  EXPECT_EQ(chain_level(d.chain, 2, 2, 4, 1), (Bytes{200, 100, 50, 255}));
  // Without its texts the picture is the plain one again, so the side file alone can switch the
  // mode. It is written before the picture is read, because the reader looks for it then.
  f.after.clear();
  tmp.write("side.png.info", "[mip_max_alpha]");
  d = read_png(tmp.write("side.png", png_fixture_bytes(f)));
  EXPECT_EQ(chain_level(d.chain, 2, 2, 4, 1), (Bytes{200, 100, 50, 255}));
}

// A w x h RGBA picture whose hand-drawn level k is filled with level_colour(k) and whose
// unused part is grey 9.
Bytes level_colour(int k) { return {uint8_t(k * 20), uint8_t(255 - k * 20), uint8_t(k), 255}; }

// Level 0 fills the top two thirds, level 1 stands below it on the left, level 2 to the right of
// level 1, and the later levels go down below level 2. For 64x96, level 0 is 64x64, level 1 starts
// at (0, 64), level 2 at (32, 64) and level 3 at (32, 80). The last pixel, level 6, is at (32,
// 94), inside the picture.
Bytes custom_picture(int w, int h) {
  Bytes pic(size_t(w * h * 4), 9);
  auto fill = [&](int x0, int y0, int lw, int lh, int k) {
    for (int y = y0; y < y0 + lh; y++)
      for (int x = x0; x < x0 + lw; x++) std::copy_n(level_colour(k).begin(), 4, pic.begin() + (y * w + x) * 4);
  };
  const int d = 2 * h / 3;
  int lw = w, lh = d, x = 0, y = 0;
  for (int k = 0;; k++) {
    fill(x, y, lw, lh, k);
    if (lw == 1 && lh == 1) break;
    // The position must move before the sides shrink: from level 2 on, y advances by the height of
    // the level just filled.
    if (k == 0)
      y = d;
    else if (k == 1)
      x = w / 2;
    else
      y += lh;
    lw = img_next_side(lw);
    lh = img_next_side(lh);
  }
  return pic;
}

PngFixture custom_png(int w, int h, const Bytes& pic) {
  PngFixture f = fixture(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, pic);
  f.before = {{"Comment", "[mip_custom]", false}};
  return f;
}

TEST(Png, CustomMipChainIsCopiedFromThePicture) {
  TempFolder tmp;
  Decoded d = read_png(tmp.write("custom.png", png_fixture_bytes(custom_png(64, 96, custom_picture(64, 96)))));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.width, 64);
  // The reported height is that of level 0, 2*96/3 = 64, and not that of the file.
  EXPECT_EQ(d.height, 64);
  ASSERT_EQ(d.chain.size(), img_chain_bytes(64, 64, 4));
  int side = 64;
  // From 64 down to 1 there are seven levels, k = 0 to 6, each of a single colour, so one pixel
  // taken from a neighbouring level would show.
  for (int k = 0; k <= 6; k++, side /= 2) {
    SCOPED_TRACE(k);
    const Bytes colour = level_colour(k);
    Bytes want;
    for (int i = 0; i < side * side; i++) want.insert(want.end(), colour.begin(), colour.end());
    EXPECT_EQ(chain_level(d.chain, 64, 64, 4, k), want);
  }

  // 4 x 6: level 0 is rows 0-3, level 1 the 2x2 below it, level 2 the pixel right of that.
  Bytes pic(4 * 6 * 3);
  for (size_t i = 0; i < pic.size(); i++) pic[i] = uint8_t(i);
  PngFixture small = fixture(4, 6, PNG_COLOR_TYPE_RGB, 8, pic);
  // The tag stands behind the image data this time, so the reader learns how to divide the picture
  // only after it has passed the pixels.
  small.after = {{"Comment", "[mip_custom]", false}};
  d = read_png(tmp.write("small.png", png_fixture_bytes(small)));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.height, 4);
  Bytes want(pic.begin(), pic.begin() + 48);
  // These are pixel numbers in a picture four wide: 16, 17, 20 and 21 form the 2x2 block in rows 4
  // and 5, and 18 is the pixel to its right. The 48 bytes before them are the 16 pixels of level
  // 0.
  for (int p : {16, 17, 20, 21, 18}) want.insert(want.end(), pic.begin() + p * 3, pic.begin() + p * 3 + 3);
  EXPECT_EQ(d.chain, want);
}

TEST(Png, CustomMipOnABadPictureWarnsAndBuildsTheOrdinaryChain) {
  log_capture_start();
  TempFolder tmp;
  // 100 and 64 are no multiples of 3; on 64 x 6 level 4 of the hand-drawn chain would
  // lie below the picture.
  for (auto [w, h] : {std::pair{64, 100}, {64, 64}, {64, 6}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Bytes pic = noise(size_t(w * h * 4), uint32_t(h));
    const std::string path = tmp.write("bad.png", png_fixture_bytes(custom_png(w, h, pic)));
    // Log entries are counted from here, so warnings from the earlier sizes don't add to this one.
    const size_t mark = log_mark();
    Decoded d = read_png(path);
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    // The whole picture is level 0 in this case. For 64 x 6 the drawn levels would have heights 4,
    // 2, 1, 1 and 1, with level 2 at row 4, level 3 at row 5 and level 4 at row 6, one past the
    // last row.
    EXPECT_EQ(d.chain, expected_chain(pic, w, h, 4, 0));
    const std::string message = "Warning: Invalid height for custom MIP map in '" + path + "'";
    EXPECT_EQ(log_count(log_since(mark), message.c_str()), 1);
    // The message line holds one byte less than MESSAGE_LINE_BYTES, and the temporary path may be
    // long enough to reach that, so the expected text is cut in the same way.
    EXPECT_EQ(std::string(msg_line_back(1)), message.substr(0, MESSAGE_LINE_BYTES - 1));
  }
}

TEST(Png, RgbaReaderWidensRgbAndFallsBackToWimg) {
  TempFolder tmp;
  const Bytes rgb = noise(3 * 2 * 3, 8);
  Decoded d = read_rgba(tmp.write("rgb.png", mkdata_png(3, 2, 3, rgb.data())));
  ASSERT_EQ(d.ok, 1);
  Bytes want;
  // Pixels without alpha become opaque.
  for (size_t i = 0; i < rgb.size(); i += 3) want.insert(want.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  EXPECT_EQ(level0(d), want);
  // The smaller levels are the caller's to build: zero until then.
  EXPECT_EQ(Bytes(d.chain.begin() + 24, d.chain.end()), Bytes(d.chain.size() - 24, 0));

  // For a source that already has alpha the whole chain is compared, whether it comes from a PNG
  // or from the other format.
  const Bytes rgba = one_opaque_of_four();
  d = read_rgba(tmp.write("rgba.png", mkdata_png(2, 2, 4, rgba.data())));
  EXPECT_EQ(d.chain, expected_chain(rgba, 2, 2, 4, 0));
  d = read_rgba(tmp.write("image.w7", mkdata_wimg(2, 2, 4, rgba.data())));
  EXPECT_EQ(d.chain, expected_chain(rgba, 2, 2, 4, 0));
  d = read_rgba(tmp.write("image.w6", mkdata_wimg(3, 2, 3, rgb.data())));
  EXPECT_EQ(level0(d), want);
  // The fallback does not extend to PPM files, though the same pixels read well in the formats
  // above.
  EXPECT_EQ(read_rgba(tmp.write("image.ppm", mkdata_ppm(3, 2, rgb.data()))).ok, 0);
  EXPECT_EQ(read_rgba(tmp / "missing.png").ok, 0);
}

// ---- hostile files ----

std::string chunk(const char* type, const std::string& data) {
  // The length comes first, high byte first, and counts the data alone, without the type or the
  // checksum.
  std::string out;
  for (int shift : {24, 16, 8, 0}) out += char(uint8_t(data.size() >> shift));
  const std::string body = type + data;
  out += body;
  // The checksum covers the type and the data but not the length. It has to be right, or a reader
  // would refuse the chunk for its checksum before the odd header values mattered.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  for (int shift : {24, 16, 8, 0}) out += char(uint8_t(crc >> shift));
  return out;
}

std::string ihdr(uint32_t w, uint32_t h, int depth, int colour) {
  std::string d;
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) d += char(uint8_t(v >> shift));
  // The three zeros are the compression, filter and interlace methods, and bring the header to its
  // 13 bytes. A list of characters appends them as bytes, where a string literal would end at the
  // first zero.
  d += {char(depth), char(colour), 0, 0, 0};
  return chunk("IHDR", d);
}

const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";

TEST(Png, HostileFilesFailQuietly) {
  TempFolder tmp;
  const std::string good = png_fixture_bytes(fixture(5, 4, PNG_COLOR_TYPE_RGB, 8, noise(60, 3)));
  std::string bad_crc = good;
  // The closing IEND chunk takes 12 bytes and the checksum before it 4, so this byte is among the
  // last four of the compressed data. An exclusive or with a nonzero value is certain to change
  // it.
  bad_crc[good.size() - 20] ^= 0x55;  // inside the image data
  // Colour types 2 and 6 are RGB and RGBA, and 7 is no valid depth. The "no image data" file has a
  // good header, so it can fail only because the pixels are missing.
  std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""},
      {"bad signature", "\x89PNG\r\n\x1a\x0b" + good.substr(8)},
      {"signature only", SIGNATURE},
      {"width above 16384", SIGNATURE + ihdr(16385, 1, 8, 2) + chunk("IEND", "")},
      {"height above 16384", SIGNATURE + ihdr(1, 16385, 8, 2) + chunk("IEND", "")},
      {"huge sides", SIGNATURE + ihdr(0x7fffffff, 0x7fffffff, 8, 6) + chunk("IEND", "")},
      {"zero width", SIGNATURE + ihdr(0, 1, 8, 2) + chunk("IEND", "")},
      {"bad depth", SIGNATURE + ihdr(1, 1, 7, 2) + chunk("IEND", "")},
      {"no image data", SIGNATURE + ihdr(2, 2, 8, 2) + chunk("IEND", "")},
      {"damaged image data", bad_crc},
      {"a PPM", mkdata_ppm(1, 1, reinterpret_cast<const uint8_t*>("abc"))},
  };
  // Cut at every few bytes: no prefix of a PNG is a PNG.
  for (size_t n = 9; n < good.size(); n += 7) files.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = tmp.write("hostile.png", bytes);
    EXPECT_EQ(read_png(path).ok, 0);
    EXPECT_EQ(read_grey16(path).ok, 0);
    // This reader tries a second format when PNG fails, so the damaged files must be refused there
    // as well.
    EXPECT_EQ(read_rgba(path).ok, 0);
  }
  EXPECT_EQ(read_png(tmp / "missing.png").ok, 0);
  EXPECT_EQ(read_grey16(tmp / "missing.png").ok, 0);
}

TEST(Png, WidestAllowedPictureReads) {
  TempFolder tmp;
  // At one bit per pixel 16384 pixels take 2048 bytes. Only the top bit of the first byte is set,
  // so the first pixel is white and the rest are black.
  Bytes row(16384 / 8, 0);
  row[0] = 0x80;
  Decoded d = read_png(tmp.write("wide.png", png_fixture_bytes(fixture(16384, 1, PNG_COLOR_TYPE_GRAY, 1, row))));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.width, 16384);
  EXPECT_EQ(Bytes(d.chain.begin(), d.chain.begin() + 6), (Bytes{255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(read_grey16(tmp / "wide.png").width, 16384);
}

}  // namespace
