// Mip chains: the alpha-weighted box filter on small blocks, rows and columns, and the
// chain's sizes and layout.
#include <gtest/gtest.h>

#include "image/image.h"
#include "image/image_fixture.h"

namespace {

// Feeds hand-computed pictures to the mip reducers and compares the bytes they write. The
// single-step tests put level 0 at the front of a buffer and expect the next level directly behind
// it, which is the layout a whole chain repeats. The chain tests first ask img_chain_bytes for the
// buffer size, fill in level 0, run a builder and then cut levels out with chain_level. Sizes are
// checked apart from pixels, by walking img_next_side down to 1x1.
struct ReduceCase {
  const char* name;
  int width, height, bpp, max_alpha;
  Bytes level0;
  Bytes next;  // the level img_mip_reduce writes behind it
};

// Averages truncate. In the all-transparent case red is (10+40+70+201)/4 = 321/4 = 80. With one
// opaque pixel of four the colour is 200*255/255 = 200, and the alpha is 255/4 = 63 or the
// largest, 255. In the five-pixel row the second pair gives (0*128+255*128)/256 = 127, and the
// fifth pixel has no partner, so it is dropped.
const ReduceCase REDUCE_CASES[] = {
    {"one opaque of four: its colour, mean alpha", 2, 2, 4, 0,
     {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 200, 100, 50, 255}, {200, 100, 50, 63}},
    {"one opaque of four: its colour, largest alpha", 2, 2, 4, 1,
     {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 200, 100, 50, 255}, {200, 100, 50, 255}},
    {"all transparent: plain average", 2, 2, 4, 0,
     {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 201, 101, 51, 0}, {80, 62, 57, 0}},
    {"all opaque: plain average", 2, 2, 4, 0,
     {0, 0, 0, 255, 1, 1, 1, 255, 2, 2, 2, 255, 4, 4, 4, 255}, {1, 1, 1, 255}},
    // (100*100 + 200*50) / 150 = 133, (0*100 + 30*50) / 150 = 10; alpha 150 / 4 = 37.
    {"weights by alpha, rounds down", 2, 2, 4, 0,
     {100, 0, 7, 100, 200, 30, 7, 50, 9, 9, 9, 0, 9, 9, 9, 0}, {133, 10, 7, 37}},
    {"odd last column and row are ignored", 3, 3, 4, 0,
     {0, 0, 0, 255, 2, 2, 2, 255, 99, 99, 99, 9, 4, 4, 4, 255, 6, 6, 6, 255, 99, 99, 99, 9,
      99, 99, 99, 9, 99, 99, 99, 9, 99, 99, 99, 9},
     {3, 3, 3, 255}},
    {"row: pairs, weighted", 5, 1, 4, 0,
     {10, 10, 10, 0, 90, 90, 90, 255, 0, 0, 0, 128, 255, 255, 255, 128, 7, 7, 7, 7},
     {90, 90, 90, 127, 127, 127, 127, 128}},
    {"row: pairs, largest alpha", 4, 1, 4, 1,
     {10, 10, 10, 0, 90, 90, 90, 200, 4, 4, 4, 0, 8, 8, 8, 0}, {90, 90, 90, 200, 6, 6, 6, 0}},
    {"column: same as a row", 1, 4, 4, 0,
     {10, 10, 10, 0, 90, 90, 90, 255, 0, 0, 0, 255, 3, 5, 7, 255}, {90, 90, 90, 127, 1, 2, 3, 255}},
    {"RGB block: plain average", 2, 2, 3, 0, {0, 10, 255, 1, 10, 255, 2, 10, 255, 4, 11, 0}, {1, 10, 191}},
    {"grey column: plain average", 1, 3, 1, 0, {1, 4, 200}, {2}},
    {"grey row: plain average", 2, 1, 1, 0, {255, 254}, {254}},
};

TEST(MipReduce, Table) {
  for (const ReduceCase& c : REDUCE_CASES) {
    SCOPED_TRACE(c.name);
    Bytes image = c.level0;
    // The filler 0xEE stands where the next level goes, so a byte the reducer leaves unwritten
    // shows up as 0xEE.
    image.resize(c.level0.size() + c.next.size(), 0xEE);
    img_mip_reduce(image.data(), c.width, c.height, c.bpp, c.max_alpha);
    EXPECT_EQ(Bytes(image.begin() + long(c.level0.size()), image.end()), c.next);
    // Level 0 must survive the reduction, because both levels stay in the same chain.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + long(c.level0.size())), c.level0);
  }
}

// Six pixels make three output pixels, or 12 bytes. The row function writes them to a separate
// buffer, the general one behind its 24 source bytes.
TEST(MipReduce, RowCaseMatchesTheGeneralReduce) {
  const Bytes row = {1, 2, 3, 4, 50, 60, 70, 80, 0, 0, 0, 0, 9, 9, 9, 0, 100, 0, 0, 255, 0, 100, 0, 255};
  for (int max_alpha : {0, 1}) {
    Bytes a(12), b = row;
    b.resize(row.size() + 12);
    img_mip_reduce_row(row.data(), 6, a.data(), max_alpha);
    img_mip_reduce(b.data(), 6, 1, 4, max_alpha);
    EXPECT_EQ(a, Bytes(b.begin() + 24, b.end()));
  }
}

// A 1x1 picture has no next level; the fifth byte would reveal a write behind it.
TEST(MipReduce, OneByOneWritesNothing) {
  Bytes one = {1, 2, 3, 4, 0xEE};
  img_mip_reduce(one.data(), 1, 1, 4, 0);
  EXPECT_EQ(one, (Bytes{1, 2, 3, 4, 0xEE}));
}

TEST(MipChain, SizesAndLevels) {
  struct {
    int w, h;
    std::vector<std::pair<int, int>> levels;
  } cases[] = {
      {1, 1, {{1, 1}}},
      {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
      {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {1, 6, {{1, 6}, {1, 3}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // Counting starts at 1 for the closing 1x1 level, and the loop adds just the larger ones. For
    // 5x3 that gives 1+15+2 = 18 pixels, or 54 bytes at 3 bytes each.
    size_t pixels = 1;
    for (const auto& [w, h] : c.levels)
      if (w * h > 1) pixels += size_t(w * h);
    for (int bpp : {1, 3, 4}) EXPECT_EQ(img_chain_bytes(c.w, c.h, bpp), pixels * size_t(bpp));
    int w = c.w, h = c.h;
    for (size_t k = 1; k < c.levels.size(); k++) {
      w = img_next_side(w);
      h = img_next_side(h);
      EXPECT_EQ(std::make_pair(w, h), c.levels[k]);
    }
  }
  // The largest picture: levels 4^14 ... 4 pixels plus the 1x1 one, in size_t.
  EXPECT_EQ(img_chain_bytes(IMG_MAX_SIDE, IMG_MAX_SIDE, 4), size_t(4) * (((size_t(1) << 30) - 1) / 3));
}

TEST(MipChain, FiveByThreeBuiltLevelByLevel) {
  // Every level of a 5x3 RGB chain: 5x3, then 2x1 from the top-left 4x2, then 1x1.
  Bytes chain(img_chain_bytes(5, 3, 3), 0xEE);
  // Values reach 142 and so fit a byte. Channel c is offset by c, so a mix-up of channels would
  // show in the averages.
  for (int i = 0; i < 15; i++)
    for (int c = 0; c < 3; c++) chain[size_t(i * 3 + c)] = uint8_t(i * 10 + c);
  // Level 1 red is (0+10+50+60)/4 = 30 and (20+30+70+80)/4 = 50, and level 2 is (30+50)/2 = 40.
  // The fifth column and third row take no part.
  img_build_mips_rgb(chain.data(), 5, 3);
  // Level 1 pixel 0: pixels 0, 1, 5, 6; pixel 1: pixels 2, 3, 7, 8.
  EXPECT_EQ(chain_level(chain, 5, 3, 3, 1), (Bytes{30, 31, 32, 50, 51, 52}));
  EXPECT_EQ(chain_level(chain, 5, 3, 3, 2), (Bytes{40, 41, 42}));
  EXPECT_EQ(chain.size(), size_t((15 + 2 + 1) * 3));
}

TEST(MipChain, RgbaChainAveragesAlpha) {
  // img_build_mips_rgba never takes the largest alpha.
  Bytes chain(img_chain_bytes(2, 2, 4));
  // The mean alpha is 255/4 = 63; taking the largest would leave 255.
  const Bytes l0 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 100, 50, 255};
  std::copy(l0.begin(), l0.end(), chain.begin());
  img_build_mips_rgba(chain.data(), 2, 2);
  EXPECT_EQ(chain_level(chain, 2, 2, 4, 1), (Bytes{200, 100, 50, 63}));
}

}  // namespace
