// The display-mode list and the fullscreen mode choice, on made-up mode lists.
#include <vector>

#include <gtest/gtest.h>

#include "platform/velk.h"
#include "support/log_capture.h"

namespace {

// Rows start at -1 so that one the builder left unwritten cannot pass for the 0x0x0 row that ends
// a list. A null desktop stands for an unknown one.
std::vector<VelkDisplayMode> build(const VelkSystemMode* desktop, const std::vector<VelkSystemMode>& modes,
                                   int capacity) {
  std::vector<VelkDisplayMode> out(capacity, VelkDisplayMode{-1, -1, -1});
  velk_display_modes_build(desktop, modes.data(), int(modes.size()), out.data(), capacity);
  return out;
}

bool same(const VelkDisplayMode& a, const VelkDisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bits_per_pixel == b.bits_per_pixel;
}

TEST(DisplayModes, DesktopFirstThenNewModesWithoutRefreshDuplicates) {
  log_capture_start();
  size_t mark = log_mark();
  VelkSystemMode desktop{1280, 1024, 32, 60};
  std::vector<VelkSystemMode> modes = {
      {640, 480, 16, 60},  {640, 480, 16, 75},   {640, 480, 32, 60}, {800, 600, 4, 60},
      {800, 600, 8, 85},   {1280, 1024, 32, 75}, {1024, 768, 15, 60}, {1024, 768, 24, 60},
  };
  // Room for the desktop, all eight modes and the closing zero row, so capacity cannot hide a mode
  // here.
  auto list = build(&desktop, modes, int(modes.size()) + 2);
  // Three of the eight modes leave no row: 640x480x16 at 75 Hz and 1280x1024x32 at 75 Hz differ
  // from a listed row only in refresh rate, and 800x600x4 has a depth that is not accepted.
  const VelkDisplayMode expected[] = {{1280, 1024, 32}, {640, 480, 16}, {640, 480, 32}, {800, 600, 8},
                                      {1024, 768, 15},  {1024, 768, 24}, {0, 0, 0}};
  for (size_t i = 0; i < std::size(expected); i++)
    EXPECT_TRUE(same(list[i], expected[i])) << "row " << i << ": " << list[i].width << "x" << list[i].height << "x"
                                            << list[i].bits_per_pixel;

  std::string log = log_since(mark);
  EXPECT_TRUE(log_has_in_order(log, {"Registry mode is 1280x1024x32@60hz\n", "Found mode 640x480x16@60hz\n",
                                     "Found mode 640x480x32@60hz\n", "Found mode 800x600x4@60hz (ignored)\n",
                                     "Found mode 800x600x8@85hz\n", "Found mode 1024x768x15@60hz\n",
                                     "Found mode 1024x768x24@60hz\n"}));
  // Duplicates are skipped without a word.
  EXPECT_EQ(log_count(log, "@75hz"), 0);
}

TEST(DisplayModes, DesktopOfAnOddDepthIsNotListed) {
  log_capture_start();
  size_t mark = log_mark();
  // A 12-bit desktop is logged but takes no row, so the 16-bit mode of the same size moves up to
  // row 0.
  VelkSystemMode desktop{1024, 768, 12, 70};
  auto list = build(&desktop, {{1024, 768, 16, 70}}, 3);
  EXPECT_TRUE(same(list[0], {1024, 768, 16}));
  EXPECT_TRUE(same(list[1], {0, 0, 0}));
  EXPECT_TRUE(log_has_in_order(log_since(mark), {"Registry mode is 1024x768x12@70hz (ignored)\n"}));

  auto unknown = build(nullptr, {{800, 600, 16, 60}}, 3);
  EXPECT_TRUE(same(unknown[0], {800, 600, 16}));
  EXPECT_TRUE(same(unknown[1], {0, 0, 0}));
}

TEST(DisplayModes, ListStaysInsideItsRoom) {
  std::vector<VelkSystemMode> modes;
  for (int i = 0; i < 10; i++) modes.push_back({640 + i, 480, 16, 60});
  // Four rows hold three modes, widths 640 to 642. The last row is kept for the zero terminator
  // and the other seven modes are dropped.
  auto list = build(nullptr, modes, 4);
  EXPECT_EQ(list[2].width, 642);
  EXPECT_TRUE(same(list[3], {0, 0, 0}));
}

TEST(DisplayModes, ChoosesTheSmallestModeThatHoldsTheSize) {
  // The rows are not sorted by size, so the search cannot stop at the first fit: 1280x1024 already
  // holds 1000x700, yet 1024x768 further down must win.
  const VelkDisplayMode modes[] = {{1280, 1024, 32}, {640, 480, 16}, {1024, 768, 16}, {800, 600, 32},
                                   {1024, 768, 32},  {900, 700, 16}, {0, 0, 0}};
  struct Case {
    const char* what;
    int width, height;
    int want_w, want_h;
    bool change;
  };
  // A mode fits when neither side is smaller than the request, and the smallest width margin plus
  // height margin wins. For 850x650, 900x700 leaves 50 + 50 = 100 while 1024x768 leaves 174 + 118
  // = 292.
  const Case cases[] = {
      {"nearest above", 1000, 700, 1024, 768, true},
      {"exact", 800, 600, 800, 600, true},
      {"the sum of both margins decides", 850, 650, 900, 700, true},
      {"larger than every mode: desktop", 1600, 1200, 1280, 1024, false},
      {"zero width: desktop", 0, 600, 1280, 1024, false},
      {"zero height: desktop", 800, 0, 1280, 1024, false},
      {"the desktop itself restores the desktop mode", 1280, 1024, 1280, 1024, false},
      {"small", 320, 200, 640, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last three arguments say that the desktop size is known and give it. When the choice
    // comes out as that size, change is false.
    VelkModeChoice got = velk_display_choose(modes, c.width, c.height, true, 1280, 1024);
    EXPECT_EQ(got.width, c.want_w);
    EXPECT_EQ(got.height, c.want_h);
    EXPECT_EQ(got.change, c.change);
  }
}

TEST(DisplayModes, FallsBackToTheDesktopWithoutAList) {
  VelkModeChoice got = velk_display_choose(nullptr, 800, 600, true, 1920, 1080);
  EXPECT_EQ(got.width, 1920);
  EXPECT_EQ(got.height, 1080);
  EXPECT_FALSE(got.change);
  // An unknown desktop (640 x 480 by default) is always set, never "restored".
  const VelkDisplayMode modes[] = {{0, 0, 0}};
  // The false argument marks the desktop size as unknown, so the same fallback now asks for a mode
  // change.
  got = velk_display_choose(modes, 800, 600, false, 640, 480);
  EXPECT_EQ(got.width, 640);
  EXPECT_TRUE(got.change);
}

TEST(PixelRequest, ColourBitsFollowTheDepthAndTheRestPassesThrough) {
  struct Case {
    unsigned flags;
    int colour, red, green, blue;
  };
  // The depth sits in the low bits of the flags and other bits must not disturb it: 0x220 is 0x200
  // + 32 and gives the same result as plain 32. Depth 32 asks for 24 colour bits because alpha is
  // requested separately.
  const Case cases[] = {{32, 24, 8, 8, 8},
                        {24 | VELK_OPEN_FULLSCREEN, 24, 8, 8, 8},
                        {16, 16, 5, 6, 5},
                        {15, 15, 5, 5, 5},
                        {0x220, 24, 8, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Alpha, depth, stencil and accumulation sizes are four different numbers, so two swapped
    // arguments would show up in the checks below.
    VelkPixelRequest r = velk_gl_pixel_request(c.flags, 8, 16, 4, 32);
    EXPECT_EQ(r.colour_bits, c.colour);
    EXPECT_EQ(r.red_bits, c.red);
    EXPECT_EQ(r.green_bits, c.green);
    EXPECT_EQ(r.blue_bits, c.blue);
    EXPECT_EQ(r.alpha_bits, 8);
    EXPECT_EQ(r.depth_bits, 16);
    EXPECT_EQ(r.stencil_bits, 4);
    EXPECT_EQ(r.accum_bits, 32);
    EXPECT_EQ(r.double_buffer, 1);
  }
}

}  // namespace
