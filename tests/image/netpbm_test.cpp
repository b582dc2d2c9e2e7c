// PPM and PGM, binary and text: comments, maximum values, missing samples, short data and
// hostile headers; the generator's files read back.
#include <gtest/gtest.h>

#include <string>

#include "image/image_fixture.h"
#include "mkdata/mkdata.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

// Writes small picture files from string literals, reads them back through the two readers and
// compares sizes and bytes. Colour files must come back with their whole mip chain, grey ones with
// level 0 alone. Missing pixel data is tolerated, as zeros in binary files and as -1 in text
// files, whereas a missing or out-of-range header number makes the read fail. The last tests take
// the widest and tallest pictures, files made by the generator, and two pictures standing one
// after the other in an open file.
struct PixelCase {
  const char* name;
  std::string file;
  int width, height;
  Bytes level0;
};

// A maximum of 15 scales by 17, so 7 becomes 119 and 14 becomes 238. Literals holding a zero byte
// carry the s suffix, since a plain C string would end there. In the "15 x 1" case the x stops the
// reading: the 1 behind it is not picked up, and both remaining samples become -1*17 = -17, which
// is 239 in 8 bits. Above the maximum, 256 wraps to 0 and 511 to 255.
const PixelCase PPM_CASES[] = {
    {"P6 with comments before every number", std::string("P6 # made by hand\n#second line\n 2\n#w\n 1 # h\n255\n") + "\x01\x02\x03\xfd\xfe\xff",
     2, 1, {1, 2, 3, 253, 254, 255}},
    {"P6 maximum 15 scales 15 to 255 and 7 to 119", std::string("P6 1 2 15\n") + "\x0f\x07\x00\x01\x0e\x0f"s, 1, 2,
     {255, 119, 0, 17, 238, 255}},
    {"P6 short data is zero", std::string("P6 2 2 255\n") + "\x09\x08\x07\x06", 2, 2,
     {9, 8, 7, 6, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"P3 with comments between samples", "P3\n# c\n2 1\n255\n1 2 # c\n 3\n#c\n 250 251 252\n", 2, 1,
     {1, 2, 3, 250, 251, 252}},
    {"P3 maximum 15", "P3 2 1 15 15 7 0 1 14 15", 2, 1, {255, 119, 0, 17, 238, 255}},
    {"P3 missing samples count as -1: 255 at maximum 255", "P3 2 1 255 5 6", 2, 1, {5, 6, 255, 255, 255, 255}},
    {"P3 missing samples at maximum 15: -17 in 8 bits", "P3 1 1 15 15 x 1", 1, 1, {255, 239, 239}},
    {"P3 samples above the maximum wrap to 8 bits", "P3 1 1 255 256 -1 511", 1, 1, {0, 255, 255}},
};

// Grey follows the same rules with one byte per pixel. A header that simply ends after the maximum
// still reads, with every pixel zero.
const PixelCase PGM_CASES[] = {
    {"P5 with a comment", std::string("P5\n# grey\n3 1\n255\n") + "\x00\x80\xff"s, 3, 1, {0, 128, 255}},
    {"P5 maximum 15", std::string("P5 2 1 15 ") + "\x0f\x07", 2, 1, {255, 119}},
    {"P5 short data is zero", std::string("P5 2 2 255\n") + "\x05", 2, 2, {5, 0, 0, 0}},
    {"P5 no data at all", "P5 2 1 255", 2, 1, {0, 0}},
    {"P2 with comments", "P2 # c\n2 2 # c\n 255\n10 20\n# row\n30 40\n", 2, 2, {10, 20, 30, 40}},
    {"P2 missing samples count as -1", "P2 3 1 255 7", 3, 1, {7, 255, 255}},
};

TEST(Netpbm, PpmPixelsAndChain) {
  TempFolder tmp;
  for (const PixelCase& c : PPM_CASES) {
    SCOPED_TRACE(c.name);
    Decoded d = read_rgb(tmp.write("image.ppm", c.file));
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(level0(d), c.level0);
    // The final 0 asks for averaged alpha, which has no bearing on three-byte pixels.
    EXPECT_EQ(d.chain, expected_chain(c.level0, c.width, c.height, 3, 0));
  }
}

TEST(Netpbm, PgmPixelsLevelZeroOnly) {
  TempFolder tmp;
  for (const PixelCase& c : PGM_CASES) {
    SCOPED_TRACE(c.name);
    Decoded d = read_pgm(tmp.write("image.pgm", c.file));
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    // Comparing the whole chain, not just its start, proves that no smaller levels follow.
    EXPECT_EQ(d.chain, c.level0);
  }
}

TEST(Netpbm, BadFilesFail) {
  // Each reader also refuses the other's formats. The sides have to be checked one by one: 65536 x
  // 65536 is 2^32, which a 32-bit product would turn into 0.
  const char* ppm_failures[] = {
      "", "P6", "P6 2", "P6 2 1", "P6 # only a comment\n", "P6 x 1 255\n", "P6 2 1 0\n", "P3 2 1 0 1 2 3",
      "P5 2 1 255\n\x01\x02", "P4 2 1\n", "P7 2 1 255\n", "W5 2 1\n", "p6 2 1 255\n",
      // Sides outside 1..16384 fail before anything is allocated.
      "P6 0 1 255\n", "P6 1 0 255\n", "P6 -1 1 255\n", "P6 16385 1 255\n", "P6 1 16385 255\n",
      "P6 2147483647 2147483647 255\n", "P6 99999999999 1 255\n", "P3 65536 65536 255\n",
  };
  const char* pgm_failures[] = {
      "", "P5", "P5 2", "P5 2 1", "P2 2 1 0 5 5", "P6 1 1 255\n\x01\x02\x03", "P3 1 1 255 1 2 3", "P5 0 1 255\n",
      "P5 16385 16385 255\n", "P2 -5 2 255\n", "P5 # c\n#c\n",
  };
  TempFolder tmp;
  for (const char* file : ppm_failures) {
    SCOPED_TRACE(file);
    EXPECT_EQ(read_rgb(tmp.write("bad.ppm", file)).ok, 0);
  }
  for (const char* file : pgm_failures) {
    SCOPED_TRACE(file);
    EXPECT_EQ(read_pgm(tmp.write("bad.pgm", file)).ok, 0);
  }
}

TEST(Netpbm, LargestSidesOnAShortFileAreZero) {
  // 16384 x 1 is the widest allowed: it reads, and what the file lacks is zero.
  TempFolder tmp;
  Decoded d = read_pgm(tmp.write("wide.pgm", "P5 16384 1 255\n\x07"));
  ASSERT_EQ(d.ok, 1);
  ASSERT_EQ(d.chain.size(), size_t(16384));
  EXPECT_EQ(d.chain[0], 7);
  // One byte was supplied, so 16384 - 1 = 16383 remain zero.
  EXPECT_EQ(std::count(d.chain.begin(), d.chain.end(), 0), 16383);
  // A text file of that size with no samples at all: every sample missing, read quickly.
  d = read_rgb(tmp.write("tall.ppm", "P3 1 16384 255\n"));
  ASSERT_EQ(d.ok, 1);
  // A missing sample is -1, or 255 in 8 bits, and averages of 255 stay 255, so the smaller levels
  // hold nothing else either.
  EXPECT_EQ(std::count(d.chain.begin(), d.chain.end(), 255), long(d.chain.size()));
}

TEST(Netpbm, GeneratorFilesReadBack) {
  TempFolder tmp;
  Bytes rgb(7 * 5 * 3), grey(6 * 4);
  // Both factors are odd, so no byte value repeats within these buffers and a shifted or swapped
  // byte is noticed.
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = uint8_t(i * 37 + 11);
  for (size_t i = 0; i < grey.size(); i++) grey[i] = uint8_t(i * 53 + 1);
  Decoded d = read_rgb(tmp.write("gen.ppm", mkdata_ppm(7, 5, rgb.data())));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.chain, expected_chain(rgb, 7, 5, 3, 0));
  d = read_pgm(tmp.write("gen.pgm", mkdata_pgm(6, 4, grey.data())));
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.width, 6);
  EXPECT_EQ(d.chain, grey);
}

TEST(Netpbm, ReadsFromTheMiddleOfAFile) {
  // The readers start where the File stands: a PPM after other data, as in a track file.
  TempFolder tmp;
  std::string path = tmp.write("two.bin", std::string("P6 1 1 255\n") + "abc" + "P6 1 1 255\n" + "xyz");
  File* f = fs_open(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The second read succeeds only if the first one took exactly its three pixel bytes and left the
  // file standing at the next "P6".
  for (const char* want : {"abc", "xyz"}) {
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(img_read_rgb(f, &px, &w, &h), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(px), 3), want);
    // The pixel buffer passes to the caller, who releases it with free.
    std::free(px);
  }
  fs_close(f);
}

}  // namespace
