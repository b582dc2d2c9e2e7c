// The CPU side of textures: the software-image cache (look-up order, the case warning,
// '!', generations and purges), preparing chains to powers of two, border colours,
// flags from names and the skin lists.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "texture/texture_fixture.h"

namespace {

// Exercises the texture code that works in ordinary memory, with no GL context set up. The cache
// tests load by name through tex_load_image, then look at image_cache and the log; pixels found
// there belong to the cache and are not freed by the tests. The power-of-two tests give img_to_pot
// an allocated chain and free only the buffer it returns, which may be the same one. The remaining
// tests compare the results of plain functions: border colours, flags read from names, and skin
// lists made of interned text.
class ImageCache : public ::testing::Test {
 protected:
  void SetUp() override { log_capture_start(); }
  TextureData data;

  // Loads through the cache; the pixels stay the cache's.
  MipImage* load(const char* name, int* w = nullptr, int* h = nullptr) {
    MipImage* px = nullptr;
    int width = 0, height = 0;
    // On failure the caller's w and h keep their old values.
    if (!tex_load_image(name, &px, &width, &height)) return nullptr;
    if (w) *w = width;
    if (h) *h = height;
    return px;
  }
};

TEST_F(ImageCache, CaseMismatchFindsTheEntryWithOneWarning) {
  data.put_solid_png("a.png", 4, 4, {10, 20, 30, 255});
  size_t mark = log_mark();
  MipImage* first = load("@a.png");
  ASSERT_NE(first, nullptr);
  // The same pointer means one shared copy of the pixels, not a second load.
  EXPECT_EQ(load("@A.PNG"), first);
  EXPECT_EQ(load("@a.png"), first);
  // The exact hit that follows does not warn again.
  EXPECT_EQ(log_count(log_since(mark), "Warning: case mismatch on '@A.PNG'\n"), 1);
  EXPECT_EQ(image_cache.count, 1);
  // The entry keeps the name of the first load, not that of the latest request.
  EXPECT_STREQ(tex_image_name(first), "@a.png");
}

TEST_F(ImageCache, TheFirstEntryMatchingEitherWayWins) {
  // On a case-sensitive file system these are two files with different pixels, and still the
  // second name gets the first one's entry.
  data.put_solid_png("b.png", 2, 2, {1, 1, 1, 255});
  data.put_solid_png("B.png", 2, 2, {2, 2, 2, 255});
  MipImage* upper = load("@B.png");
  MipImage* lower = load("@b.png");  // matches "@B.png" without case: that entry is used
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(image_cache.count, 1);
}

TEST_F(ImageCache, BangKeepsFullResolutionAndSharesTheEntry) {
  data.put_solid_png("x.png", 512, 512, {0, 0, 255, 255});
  data.put_solid_png("y.png", 512, 512, {0, 255, 0, 255});
  // One level is skipped, so a 512 picture comes out at 256 unless '!' asks for all of it.
  engine_params.texture_drop = 1;
  int w = 0, h = 0;
  MipImage* full = load("!@x.png", &w, &h);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(load("@x.png", &w, &h), full);  // whichever came first decides
  EXPECT_EQ(w, 512);
  MipImage* dropped = load("@y.png", &w, &h);
  EXPECT_EQ(w, 256);
  // A '!' does not reload an entry that is already cached at the smaller size.
  EXPECT_EQ(load("!@y.png", &w, &h), dropped);
  EXPECT_EQ(w, 256);
  // The '!' is not stored, which is how both spellings meet in one entry.
  EXPECT_STREQ(tex_image_name(full), "@x.png");
  EXPECT_EQ(image_cache.count, 2);
}

TEST_F(ImageCache, RgbPicturesAreWidenedOverTheWholeChain) {
  data.put("rgb.ppm", mkdata_ppm(4, 2, solid_pixels(4, 2, {200, 100, 50}).data()));
  data.put("rgb.w6", mkdata_wimg(4, 2, 3, solid_pixels(4, 2, {200, 100, 50}).data()));
  for (const char* name : {"@rgb.ppm", "@rgb.w6"}) {
    int w = 0, h = 0;
    MipImage* px = load(name, &w, &h);
    ASSERT_NE(px, nullptr) << name;
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // 8 + 2 + 1 = 11 pixels. If only level 0 were widened, the three pixels of the smaller levels
    // would show it.
    const size_t pixels = img_chain_bytes(4, 2, 4) / 4;  // 4x2, 2x1, 1x1
    for (size_t i = 0; i < pixels; i++) {
      // The picture is one solid colour, so averaging it down changes nothing and every level can
      // be held to the same value.
      EXPECT_EQ(px[4 * i], 200) << name << " pixel " << i;
      EXPECT_EQ(px[4 * i + 3], 255) << name << " pixel " << i;
    }
  }
}

TEST_F(ImageCache, MissingFilesFailQuietlyUnlessDebugging) {
  size_t mark = log_mark();
  EXPECT_EQ(load("@nothing.png"), nullptr);
  // The null result is the only sign of failure at debug level 0.
  EXPECT_EQ(log_since(mark), "");
  command_line.debug_level = 1;
  EXPECT_EQ(load("@nothing.png"), nullptr);
  EXPECT_NE(log_since(mark).find("Can't open texture \"@nothing.png\""), std::string::npos);
  // This file exists, so it gets past opening and fails as a picture.
  data.put("junk.png", "not a picture at all");
  EXPECT_EQ(load("@junk.png"), nullptr);
  // Failed loads leave no entry.
  EXPECT_EQ(image_cache.count, 0);
}

TEST_F(ImageCache, PurgesKeepGenerationZeroAndWhatTheNewTrackAskedFor) {
  for (const char* n : {"perm.png", "old.png", "again.png"}) data.put_solid_png(n, 2, 2, {9, 9, 9, 255});
  MipImage* perm = load("@perm.png");  // before any track: permanent
  resource_generation = 1;
  load("@old.png");
  load("@again.png");
  // A hit during generation 1 must not move the entry out of generation 0, or a later purge would
  // take it.
  EXPECT_EQ(load("@perm.png"), perm);

  resource_generation = 2;  // the next track asks for "again" only
  // This hit moves the entry on to generation 2; old.png stays at 1 and is dropped by the purge.
  load("@again.png");
  tex_purge();
  EXPECT_EQ(image_cache.count, 2);
  EXPECT_NE(tex_image_name(perm), nullptr);
  EXPECT_EQ(grow_array_items<SoftImageEntry*>(image_cache)[0]->generation, 0);

  resource_generation = 3;
  // Now again.png is the one left behind, at 2 against 3.
  tex_purge();
  ASSERT_EQ(image_cache.count, 1);
  EXPECT_STREQ(grow_array_items<SoftImageEntry*>(image_cache)[0]->name, "@perm.png");
  resource_generation = 4;
  tex_purge();
  EXPECT_EQ(image_cache.count, 1);
}

// ---- chains to powers of two ----

// A w x h RGB chain whose level 0 pixel (x, y) is (x, y, 7) and the rest built.
MipImage* coordinate_chain(int w, int h) {
  // Allocated with malloc because the buffer may come back from img_to_pot, and the tests release
  // the result with free.
  auto* px = static_cast<MipImage*>(std::malloc(img_chain_bytes(w, h, 3)));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 3;
      // Coordinates above 255 wrap: x = 299 is stored as 43. Expected values need the same cast.
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
    }
  // Builds the levels behind level 0, which dropping relies on: it takes a smaller level from the
  // chain.
  img_build_chain(px, w, h, 3, 0);
  return px;
}

TEST(TexturePot, SkipsLevelsWhileBothSidesExceed128ThenResamples) {
  struct Case {
    int w, h, drop;
    int out_w, out_h;
    bool same_buffer;
  } cases[] = {
      {256, 128, 2, 256, 128, true},    // the height is not above 128: whole
      {1024, 1024, 2, 256, 256, false}, // two levels skipped
      {1024, 512, 5, 256, 128, false},  // stops once a side reaches 128
      {300, 200, 0, 512, 256, false},   // resampled up
      {64, 64, 3, 64, 64, true},
  };
  // For 1024 x 512 with a drop of 5, two levels are skipped, to 512 x 256 and then 256 x 128;
  // there the height no longer exceeds 128 and the other three are not used.
  for (const Case& c : cases) {
    MipImage* in = coordinate_chain(c.w, c.h);
    int w = c.w, h = c.h;
    MipImage* out = img_to_pot(in, &w, &h, 3, c.drop);
    EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
    EXPECT_EQ(out == in, c.same_buffer) << c.w << "x" << c.h;
    // Freeing the result is enough whether or not it is the input buffer; freeing both would
    // release the same memory twice in the cases marked true.
    std::free(out);
  }
}

TEST(TexturePot, ResamplingTakesTheNearestSourcePixel) {
  MipImage* in = coordinate_chain(300, 200);
  int w = 300, h = 200;
  MipImage* out = img_to_pot(in, &w, &h, 3, 0);
  ASSERT_EQ(w, 512);
  // Destination (x, y) takes source (x * 300 / 512, y * 200 / 256), rounded down.
  for (auto [x, y] : {std::pair{0, 0}, {511, 255}, {100, 77}, {257, 128}}) {
    const uint8_t* p = out + (static_cast<size_t>(y) * 512 + x) * 3;
    // Destination x = 511 takes 511 * 300 / 512 = 299, the last source column; y = 255 takes row
    // 199 in the same way.
    EXPECT_EQ(p[0], static_cast<uint8_t>(x * 300 / 512)) << x << "," << y;
    EXPECT_EQ(p[1], static_cast<uint8_t>(y * 200 / 256)) << x << "," << y;
  }
  // The chain behind it is built: the 1x1 level is the mean of blue 7.
  int lw, lh;
  // A level number past the end, such as 99, stops at the last level, 1 x 1.
  const size_t last = tex_level_offset(512, 256, 3, 99, &lw, &lh);
  EXPECT_EQ(lw, 1);
  EXPECT_EQ(out[last + 2], 7);
  // The last pixel ends exactly where the chain does, so offsets and total size agree.
  EXPECT_EQ(last + 3, img_chain_bytes(512, 256, 3));
  std::free(out);
}

TEST(TexturePot, DroppedLevelsAreCopiedFromTheirPlaceInTheChain) {
  MipImage* in = coordinate_chain(512, 512);
  // Copied before the call, since the input buffer may not be read afterwards. Level 2 starts
  // after 786432 + 196608 = 983040 bytes.
  std::vector<uint8_t> level2(in + 512 * 512 * 3 + 256 * 256 * 3, in + 512 * 512 * 3 + 256 * 256 * 3 + 128 * 128 * 3);
  int w = 512, h = 512;
  MipImage* out = img_to_pot(in, &w, &h, 3, 2);
  // Both skips are allowed, because 512 and 256 are each above 128.
  ASSERT_EQ(w, 128);
  EXPECT_EQ(std::memcmp(out, level2.data(), level2.size()), 0);
  std::free(out);
}

TEST(TextureBorder, MostFrequentEdgeColourOfRgbAndClearForRgba) {
  // 8 x 4: edges blue except three red pixels; the inside is green and does not count.
  std::vector<uint8_t> px = solid_pixels(8, 4, {0, 255, 0});
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++)
      if (x == 0 || y == 0 || x == 7 || y == 3) {
        uint8_t* p = &px[(y * 8 + x) * 3];
        p[0] = 0, p[1] = 0, p[2] = 255;
      }
  // The edge has 20 pixels: three in the top row turn red and 17 stay blue.
  for (int x : {1, 2, 3}) px[x * 3] = 255, px[x * 3 + 2] = 0;
  float c[4];
  tex_border_colour(px.data(), 8, 4, 3, c);
  EXPECT_FLOAT_EQ(c[0], 0);
  EXPECT_FLOAT_EQ(c[1], 0);
  EXPECT_FLOAT_EQ(c[2], 1);
  // Alpha is 0 for an RGB picture even though a colour was found.
  EXPECT_FLOAT_EQ(c[3], 0);

  // Channels fall into eighths: (200, 100, 50) is bucket (5, 2, 1).
  std::vector<uint8_t> brown = solid_pixels(3, 3, {200, 100, 50});
  tex_border_colour(brown.data(), 3, 3, 3, c);
  // Bucket n comes back as n / 7, so the top bucket is exactly 1, as for the blue above.
  EXPECT_FLOAT_EQ(c[0], 5 / 7.0f);
  EXPECT_FLOAT_EQ(c[1], 2 / 7.0f);
  EXPECT_FLOAT_EQ(c[2], 1 / 7.0f);

  // Every edge pixel is opaque white, yet four channels give a clear border without regard to the
  // colours.
  std::vector<uint8_t> rgba = solid_pixels(2, 2, {255, 255, 255, 255});
  tex_border_colour(rgba.data(), 2, 2, 4, c);
  for (float v : c) EXPECT_FLOAT_EQ(v, 0);
}

TEST(TextureFlags, RepeatWordsInTheName) {
  struct Case {
    const char* name;
    int flags;
  } cases[] = {
      {"@fence-hrepeat.png", TEX_REPEAT_S},
      {"@fence-vrepeat.png", TEX_REPEAT_T},
      {"@grass-repeat.png", TEX_REPEAT_S | TEX_REPEAT_T},
      {"@repeat.png", 0},
      {"@x-repeatx.png", 0},
      {"@plain.png", 0},
  };
  // A word counts only with a dash before it and the extension right after it, so "@repeat.png"
  // and "-repeatx" set nothing.
  for (const Case& c : cases) EXPECT_EQ(tex_flags_from_name(c.name), c.flags) << c.name;
}

// ---- skins ----

std::vector<std::string> texts(const GrowArray& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; i++) {
    // The default skin has no picture and its path is null, which a std::string cannot be made
    // from.
    const char* t = grow_array_items<const char*>(list)[i];
    out.push_back(t ? t : "(null)");
  }
  return out;
}

TEST(SkinList, DefaultFirstThenMatchingPicturesWithoutMaps) {
  const char* names[] = {"bikes/wheels-red.png", "rider_head-star.png", "wheels-blue_spec.png", "wheels-gold.png",
                         "wheels-gold_norm.png", "wheels-old.jpg", "wheels-silver.png.bak", nullptr};
  GrowArray paths{}, skins{};
  // The folder is ignored when matching the prefix but kept in the path. Names ending in _spec or
  // _norm and those not ending in .png are left out. The null pointer ends the array.
  fs_list_skins_from(&paths, &skins, "wheels-", names);
  // The two lists run in parallel: entry i of one belongs to entry i of the other, with the
  // default at 0.
  EXPECT_EQ(texts(paths), (std::vector<std::string>{"(null)", "@bikes/wheels-red.png", "@wheels-gold.png"}));
  EXPECT_EQ(texts(skins), (std::vector<std::string>{"default", "red", "gold"}));
  // Names are interned: the same text is the same pointer.
  EXPECT_EQ(grow_array_items<const char*>(skins)[2], text_intern("gold"));

  // A second call empties the lists first.
  fs_list_skins_from(&paths, &skins, "rider_head-", names);
  EXPECT_EQ(texts(skins), (std::vector<std::string>{"default", "star"}));
  grow_array_free(&paths);
  grow_array_free(&skins);
}

TEST(SkinList, ReadsTheDataIndex) {
  // There is no fixture here, so the data folder is set up by this local and must exist before the
  // listing.
  TextureData data;
  data.put_solid_png("wheels-gold.png", 2, 2, {1, 2, 3});
  data.put_solid_png("wheels-gold_norm.png", 2, 2, {1, 2, 3});
  GrowArray paths{}, skins{};
  fs_list_skins(&paths, &skins, "wheels-");
  // The index applies the same rules to real files: the _norm picture is not a skin.
  EXPECT_EQ(texts(skins), (std::vector<std::string>{"default", "gold"}));
  grow_array_free(&paths);
  grow_array_free(&skins);
}

}  // namespace
