// The HUD pictures the generator draws: powers of two, readable by the game, the same on
// every run, and laid out as the HUD uses them.
#include <cmath>

#include "fs/fs_fixture.h"
#include "image/image.h"
#include "mkdata/mkdata.h"

namespace {

using HudArt = DataFolders;

// Holds the top level only: width * height * bpp bytes, rows one after another with no padding.
struct Picture {
  int width = 0, height = 0, bpp = 0;
  std::vector<uint8_t> level0;
  const uint8_t* at(int x, int y) const { return &level0[(static_cast<size_t>(y) * width + x) * bpp]; }
};

// The file name picks the reader. The PPM reader takes an open file and reports no channel count,
// so bpp is set to 3 here; the PNG reader takes the path and fills bpp itself. A failed open is
// recorded and gives back an empty Picture, so the caller's size checks fail too instead of the
// test crashing.
Picture read_picture(const std::string& path) {
  Picture p;
  MipImage* px = nullptr;
  if (path.find(".ppm") != std::string::npos) {
    File* f = fs_open(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (!f) return p;
    EXPECT_EQ(img_read_rgb(f, &px, &p.width, &p.height), 1) << path;
    fs_close(f);
    p.bpp = 3;
  } else {
    char* info = nullptr;
    EXPECT_EQ(img_read_png(path.c_str(), &px, &p.width, &p.height, &p.bpp, &info), 1) << path;
    std::free(info);
  }
  if (px) p.level0.assign(px, px + static_cast<size_t>(p.width) * p.height * p.bpp);
  std::free(px);
  return p;
}

TEST_F(HudArt, ThePackHoldsFourSquarePicturesTheGameReads) {
  DataPack pack;
  mkdata_default_pack(&pack);
  ASSERT_EQ(mkdata_write_pack(pack, installed), 1);
  struct Case {
    const char* name;
    int bpp;
  } cases[] = {{"@tach.png", 4}, {"@shifter.png", 4}, {"@pitboard.png", 4}, {"@title.ppm", 3}};
  for (const Case& c : cases) {
    Picture p = read_picture(c.name);
    EXPECT_EQ(p.width, 256) << c.name;
    EXPECT_EQ(p.height, 256) << c.name;
    EXPECT_EQ(p.bpp, c.bpp) << c.name;
  }
  // A second pack built from scratch must match file by file, order included. The size check comes
  // first because the loop indexes both lists.
  DataPack again;
  mkdata_default_pack(&again);
  ASSERT_EQ(again.files.size(), pack.files.size());
  for (size_t i = 0; i < pack.files.size(); i++) EXPECT_EQ(again.files[i].bytes, pack.files[i].bytes) << pack.files[i].name;
}

TEST(HudArtLayout, TachometerIsARoundDialWithADarkHubAndARedZone) {
  std::vector<uint8_t> tach = mkdata_draw_tach(256);
  auto at = [&](int x, int y) { return &tach[(static_cast<size_t>(y) * 256 + x) * 4]; };
  // A circle that fits the square leaves its four corners uncovered, so their alpha must be 0.
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) EXPECT_EQ(at(x, y)[3], 0) << x << "," << y;
  const uint8_t* hub = at(128, 128);
  EXPECT_EQ(hub[3], 255);
  EXPECT_LT(hub[0] + hub[1] + hub[2], 60);
  // 15000 rpm, in the red zone: 120 degrees clockwise from straight up, radius 106.
  const double a = (-135 + 15000.0 / 16000 * 270 + 1) * 3.14159265358979 / 180;
  // The angle runs clockwise from straight up and y grows downward, hence sine for x and minus
  // cosine for y. Here 253.125 - 135 + 1 = 119.125 degrees, which lands on pixel (220, 179).
  const uint8_t* red = at(static_cast<int>(128 + 106 * std::sin(a)), static_cast<int>(128 - 106 * std::cos(a)));
  EXPECT_GT(red[0], 150);
  EXPECT_LT(red[1], 60);
}

TEST(HudArtLayout, ShifterHasGearsOneToSixInTheTopTwoRowsOfThreeCells) {
  std::vector<uint8_t> shifter = mkdata_draw_shifter(256);
  const double cell = 256 / 3.0;
  // Cells are 85.33 pixels wide, so the truncated bounds give 0-84, 85-169 and 170-255: they
  // neither overlap nor leave a gap.
  auto opaque_in_cell = [&](int col, int row) {
    int count = 0;
    for (int y = static_cast<int>(row * cell); y < static_cast<int>((row + 1) * cell); y++)
      for (int x = static_cast<int>(col * cell); x < static_cast<int>((col + 1) * cell); x++)
        count += shifter[(static_cast<size_t>(y) * 256 + x) * 4 + 3] > 128;
    return count;
  };
  // Gears fill the cells row by row: index 3, gear 4, is column 0 of row 1.
  for (int gear = 0; gear < 6; gear++) EXPECT_GT(opaque_in_cell(gear % 3, gear / 3), 200) << "gear " << gear + 1;
  for (int col = 0; col < 3; col++) EXPECT_EQ(opaque_in_cell(col, 2), 0);
  // Gear 1's digit is narrower than gear 4's: the cells hold different pictures.
  EXPECT_NE(opaque_in_cell(0, 0), opaque_in_cell(0, 1));
}

TEST(HudArtLayout, PitBoardFillsTheShownRowsWithALightFace) {
  std::vector<uint8_t> board = mkdata_draw_pitboard(256);
  auto alpha = [&](int x, int y) { return board[(static_cast<size_t>(y) * 256 + x) * 4 + 3]; };
  // Both edges and the middle are probed. The shown rows run from 0.1875 * 256 = 48 to 0.875 * 256
  // = 224, so 20 and 240 lie outside.
  for (int x : {0, 128, 255}) {
    EXPECT_EQ(alpha(x, 20), 0);   // above row 0.1875: never shown
    EXPECT_EQ(alpha(x, 240), 0);  // below 0.875
  }
  const uint8_t* face = &board[(static_cast<size_t>(140) * 256 + 128) * 4];
  EXPECT_EQ(face[3], 255);
  EXPECT_GT(face[0] + face[1] + face[2], 600);  // black text reads on it
}

}  // namespace
