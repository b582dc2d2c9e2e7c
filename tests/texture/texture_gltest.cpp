// Textures on the real driver: every level of a chain uploaded from its own place and
// drawn back, parameters from flags and names, the texture cache with its look-ups,
// resampling, drops, compression, purges, and animated textures replacing their image.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/gl.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "texture/texture_fixture.h"

namespace {

// Loads pictures into a live GL context and compares what the driver gives back, as level sizes,
// parameters, raw bytes and drawn pixels, with what went in. Tests create textures either directly
// with tex_create or by name through the tex_load cache, with their pictures written to a
// temporary data folder. The query helpers bind a texture and leave none bound, so a test has to
// bind again before it draws. The animated tests extend the same fixture and move a sequence along
// with tex_anim_update, reading the levels back after the steps.
class TextureGl : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    // A failure or skip in the base only returns from its own SetUp, so it has to be checked here
    // before GL is touched.
    if (HasFatalFailure() || IsSkipped()) return;
    texture_memory = 0;
    glEnable(GL_TEXTURE_2D);
    // With GL_REPLACE the texel colour is drawn as it is, not multiplied by the current colour, so
    // pixels can be compared with the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  }
  // Built anew for each test: the caches start empty and drop, compression and debug level are 0
  // until the test changes them.
  TextureData data;

  static GLint level_param(GLuint id, int level, GLenum what) {
    glBindTexture(GL_TEXTURE_2D, id);
    // A level that was never uploaded reports width 0; the tests use this to find the end of a
    // chain.
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
  }
  static GLint param(GLuint id, GLenum what) {
    glBindTexture(GL_TEXTURE_2D, id);
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
  }
  // The bytes of one level as the driver holds them.
  static std::vector<uint8_t> level_bytes(GLuint id, int level, int w, int h, int bpp) {
    // Sized for rows without padding. Under GL's default pack alignment of 4 that fits RGB levels
    // whose width is a multiple of 4 and levels of a single row, such as 2 x 1.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * bpp);
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexImage(GL_TEXTURE_2D, level, bpp == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
  }
};

// A chain whose every level is one colour of its own: level k = (40 k, 255 - 40 k, 7 k).
std::vector<uint8_t> banded_chain(int w, int h) {
  std::vector<uint8_t> chain(img_chain_bytes(w, h, 3));
  size_t at = 0;
  // The colours stay within a byte up to level 6, which is (240, 15, 42); a 64 x 16 chain ends
  // exactly there.
  for (int k = 0;; k++) {
    for (int i = 0; i < w * h; i++) {
      chain[at++] = static_cast<uint8_t>(40 * k);
      chain[at++] = static_cast<uint8_t>(255 - 40 * k);
      chain[at++] = static_cast<uint8_t>(7 * k);
    }
    // Tested after the level is written, so the 1 x 1 level is included. One side may reach 1
    // first and must stay there while the other goes on halving.
    if (w == 1 && h == 1) break;
    w = img_next_side(w);
    h = img_next_side(h);
  }
  return chain;
}

TEST_F(TextureGl, EveryLevelIsUploadedFromItsOwnPlaceAndDrawsItsColour) {
  std::vector<uint8_t> chain = banded_chain(64, 16);
  GLuint id = tex_create(chain.data(), 64, 16, 3, 0);
  ASSERT_NE(id, 0u);
  // The height reaches 1 at level 4 and the width needs two more levels.
  const int sides[][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
  uint32_t bytes = 0;
  glBindTexture(GL_TEXTURE_2D, id);
  for (int k = 0; k < 7; k++) {
    const int w = sides[k][0], h = sides[k][1];
    EXPECT_EQ(level_param(id, k, GL_TEXTURE_WIDTH), w) << "level " << k;
    EXPECT_EQ(level_param(id, k, GL_TEXTURE_HEIGHT), h) << "level " << k;
    int lw, lh;
    // Level 1 starts at 64 * 16 * 3 = 3072 and level 2 another 32 * 8 * 3 = 1536 bytes on, at
    // 4608. An upload from a wrong offset would bring in another level's colour.
    const size_t at = tex_level_offset(64, 16, 3, k, &lw, &lh);
    std::vector<uint8_t> want(chain.begin() + static_cast<long>(at), chain.begin() + static_cast<long>(at) + w * h * 3);
    EXPECT_EQ(level_bytes(id, k, w, h, 3), want) << "level " << k;
    bytes += static_cast<uint32_t>(w * h * 3);

    // A quad drawn at the level's own size minifies by 2^k: the nearest level is k.
    glBindTexture(GL_TEXTURE_2D, id);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_quad();
    EXPECT_TRUE(colour_near(pixel(0, 0), {40 * k, 255 - 40 * k, 7 * k})) << "drawn level " << k;
  }
  // Levels 0 to 6 exist; nothing may be uploaded past 1 x 1.
  EXPECT_EQ(level_param(id, 7, GL_TEXTURE_WIDTH), 0);
  // All seven levels are counted: 1367 pixels of 3 bytes, 4101 in all, from the zero set in SetUp.
  EXPECT_EQ(texture_memory, bytes);
  EXPECT_EQ(param(id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(param(id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteTextures(1, &id);
}

TEST_F(TextureGl, FlagsChooseWrapFilterAndLevels) {
  std::vector<uint8_t> chain = banded_chain(8, 8);
  struct Case {
    int flags;
    GLint wrap_s, wrap_t, min_filter, levels;
  } cases[] = {
      {0, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_NEAREST, 4},
      {TEX_REPEAT_S, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_NEAREST, 4},
      {TEX_REPEAT_S | TEX_REPEAT_T, GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST, 4},
      {TEX_NO_MIPMAP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, 1},
  };
  for (const Case& c : cases) {
    // tex_create adds to the running count, so it has to restart for each case.
    texture_memory = 0;
    GLuint id = tex_create(chain.data(), 8, 8, 3, c.flags);
    EXPECT_EQ(param(id, GL_TEXTURE_WRAP_S), c.wrap_s) << c.flags;
    EXPECT_EQ(param(id, GL_TEXTURE_WRAP_T), c.wrap_t) << c.flags;
    // With GL's default maximum level, a mipmap filter on a texture of one level would leave it
    // incomplete, so TEX_NO_MIPMAP has to change the filter along with the uploads.
    EXPECT_EQ(param(id, GL_TEXTURE_MIN_FILTER), c.min_filter) << c.flags;
    // Counts up to the first level of width 0; the bound of 8 lies well above the four levels of
    // an 8 x 8 chain.
    int levels = 0;
    while (levels < 8 && level_param(id, levels, GL_TEXTURE_WIDTH) > 0) levels++;
    EXPECT_EQ(levels, c.levels) << c.flags;
    // One level takes 192 bytes, the full chain 85 pixels or 255 bytes.
    EXPECT_EQ(texture_memory, c.levels == 1 ? 8u * 8 * 3 : (64u + 16 + 4 + 1) * 3) << c.flags;
    glDeleteTextures(1, &id);
  }
}

TEST_F(TextureGl, BorderColourIsTheCommonestEdgeColour) {
  std::vector<uint8_t> px(img_chain_bytes(4, 4, 3));
  for (int i = 0; i < 16; i++) px[i * 3 + 2] = 255;  // all blue
  // Pixel 5 is (1, 1) in the 4 x 4 picture.
  px[5 * 3] = 255;                                   // an inside pixel does not count
  // Fills the smaller levels from level 0 first, since tex_create uploads them from this same
  // buffer.
  img_build_chain(px.data(), 4, 4, 3, 0);
  GLuint id = tex_create(px.data(), 4, 4, 3, 0);
  // Starting from -1, a query that wrote nothing would fail the checks instead of passing for
  // zero.
  float c[4] = {-1, -1, -1, -1};
  glBindTexture(GL_TEXTURE_2D, id);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c);
  EXPECT_FLOAT_EQ(c[0], 0);
  EXPECT_FLOAT_EQ(c[1], 0);
  EXPECT_FLOAT_EQ(c[2], 1);
  EXPECT_FLOAT_EQ(c[3], 0);
  glDeleteTextures(1, &id);
}

TEST_F(TextureGl, CacheFindsNamesExactlyThenWithoutCase) {
  data.put_solid_png("a.png", 4, 4, {255, 0, 0, 255});
  size_t mark = log_mark();
  const uint32_t id = tex_load("@a.png");
  ASSERT_NE(id, 0u);
  const uint32_t after_first = texture_memory;
  EXPECT_EQ(tex_load("@A.PNG"), id);
  // The '!' is not part of the cached name, so this is an exact hit and gives no warning.
  EXPECT_EQ(tex_load("!@a.png"), id);
  EXPECT_EQ(texture_memory, after_first);  // hits upload nothing
  // Three loads, one warning: only the name in other case causes it.
  EXPECT_EQ(log_count(log_since(mark), "Warning: case mismatch on '@A.PNG'\n"), 1);
  EXPECT_EQ(texture_cache.count, 1);
  EXPECT_STREQ(tex_name(id), "@a.png");
  // The entry remembers what it added to the count; here that is the whole count, which began at
  // 0.
  EXPECT_EQ(grow_array_items<TextureEntry*>(texture_cache)[0]->bytes, static_cast<int32_t>(after_first));

  // The picture is drawn as it was read.
  glBindTexture(GL_TEXTURE_2D, id);
  draw_quad();
  EXPECT_TRUE(colour_near(pixel(10, 10), {255, 0, 0}));

  // Missing or unreadable: 0, quietly unless debugging, and nothing cached.
  mark = log_mark();
  EXPECT_EQ(tex_load("@none.png"), 0u);
  // This file does open, so the load fails while reading the picture, unlike the missing one.
  data.put("bad.png", "P6\nthis is no picture");
  EXPECT_EQ(tex_load("@bad.png"), 0u);
  EXPECT_EQ(log_since(mark), "");
  command_line.debug_level = 1;
  EXPECT_EQ(tex_load("@none.png"), 0u);
  // The mark still serves, because nothing was logged between it and the change of debug level.
  EXPECT_NE(log_since(mark).find("Can't open texture \"@none.png\""), std::string::npos);
  EXPECT_EQ(texture_cache.count, 1);
}

TEST_F(TextureGl, EveryFormatLoadsAndNamesSetTheWrap) {
  data.put("w7-repeat.w7", mkdata_wimg(4, 4, 4, solid_pixels(4, 4, {0, 255, 0, 255}).data()));
  data.put("w6-hrepeat.w6", mkdata_wimg(4, 4, 3, solid_pixels(4, 4, {0, 0, 255}).data()));
  data.put("pic.ppm", mkdata_ppm(4, 4, solid_pixels(4, 4, {255, 255, 0}).data()));
  // The W writer gets four channels for the first picture and three for the second, and PPM has
  // three. The wrap comes from the name alone: "-hrepeat" repeats in s only.
  struct Case {
    const char* name;
    std::array<int, 3> colour;
    GLint wrap_s, wrap_t;
  } cases[] = {
      {"@w7-repeat.w7", {0, 255, 0}, GL_REPEAT, GL_REPEAT},
      {"@w6-hrepeat.w6", {0, 0, 255}, GL_REPEAT, GL_CLAMP_TO_EDGE},
      {"@pic.ppm", {255, 255, 0}, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
  };
  for (const Case& c : cases) {
    const uint32_t id = tex_load(c.name);
    ASSERT_NE(id, 0u) << c.name;
    EXPECT_EQ(param(id, GL_TEXTURE_WRAP_S), c.wrap_s) << c.name;
    EXPECT_EQ(param(id, GL_TEXTURE_WRAP_T), c.wrap_t) << c.name;
    glBindTexture(GL_TEXTURE_2D, id);
    draw_quad();
    EXPECT_TRUE(colour_near(pixel(5, 5), c.colour)) << c.name;
  }
  // Three different names make three entries.
  EXPECT_EQ(texture_cache.count, 3);
}

TEST_F(TextureGl, OddSidesAreResampledAndDropsStopAt128) {
  data.put_solid_png("np.png", 300, 200, {10, 20, 30});
  data.put_solid_png("big.png", 1024, 1024, {10, 20, 30});
  data.put_solid_png("wide.png", 256, 128, {10, 20, 30});
  size_t mark = log_mark();
  const uint32_t np = tex_load("@np.png");
  // Each side goes up to the next power of two: 300 to 512 and 200 to 256.
  EXPECT_EQ(level_param(np, 0, GL_TEXTURE_WIDTH), 512);
  EXPECT_EQ(level_param(np, 0, GL_TEXTURE_HEIGHT), 256);
  EXPECT_NE(log_since(mark).find("Warning: Non power of 2 texture '@np.png'"), std::string::npos);

  // Set only after the first load, so np.png is not affected by it.
  engine_params.texture_drop = 2;
  // Two levels are skipped, 1024 to 512 to 256.
  EXPECT_EQ(level_param(tex_load("@big.png"), 0, GL_TEXTURE_WIDTH), 256);
  // The height is already 128, so no level is skipped although the width could spare one.
  EXPECT_EQ(level_param(tex_load("@wide.png"), 0, GL_TEXTURE_WIDTH), 256);
  EXPECT_EQ(level_param(tex_load("@wide.png"), 0, GL_TEXTURE_HEIGHT), 128);
}

TEST_F(TextureGl, CompressionFollowsTheSettingAndTheInfoText) {
  data.put_solid_png("c.png", 16, 16, {10, 200, 30});
  // The info text lies beside the picture, under its full name with ".info" added.
  data.put("c.png.info", "[compress]");
  data.put_solid_png("d.png", 16, 16, {10, 200, 30});
  // Setting 0 wins over the "[compress]" text.
  engine_params.texture_compression = 0;
  EXPECT_EQ(level_param(tex_load("@c.png"), 0, GL_TEXTURE_COMPRESSED), 0);
  EXPECT_STREQ(tex_info(tex_load("@c.png")), "[compress]");
  // Setting 1 leaves a picture without the info text uncompressed. It takes d.png to show this,
  // since c.png is cached and would not be uploaded again.
  engine_params.texture_compression = 1;
  EXPECT_EQ(level_param(tex_load("@d.png"), 0, GL_TEXTURE_COMPRESSED), 0);
  // Compressed or not as the driver chooses, the count is what it keeps.
  tex_forget_all();
  // With the cache emptied, d.png is uploaded anew under setting 2 instead of being found as the
  // old texture, and the count covers that upload alone.
  texture_memory = 0;
  engine_params.texture_compression = 2;
  const uint32_t id = tex_load("@d.png");
  ASSERT_NE(id, 0u);
  uint32_t expected = 0;
  // A 16 x 16 picture has five levels. Each adds the driver's compressed size, or width * height *
  // 3 if it was kept uncompressed.
  for (int k = 0; k < 5; k++)
    expected += level_param(id, k, GL_TEXTURE_COMPRESSED)
                    ? static_cast<uint32_t>(level_param(id, k, GL_TEXTURE_COMPRESSED_IMAGE_SIZE))
                    : static_cast<uint32_t>(level_param(id, k, GL_TEXTURE_WIDTH) * level_param(id, k, GL_TEXTURE_HEIGHT) * 3);
  EXPECT_EQ(texture_memory, expected);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGl, TrackChangesPurgeWhatTheNewTrackDidNotAskFor) {
  for (const char* n : {"perm.png", "old.png", "again.png"}) data.put_solid_png(n, 8, 8, {1, 2, 3});
  const uint32_t perm = tex_load("!@perm.png");  // start-up: generation 0
  resource_generation = 1;
  const uint32_t old = tex_load("@old.png");
  const uint32_t again = tex_load("@again.png");
  // Entries stand in the order of loading: perm, old, again.
  const int32_t again_bytes = grow_array_items<TextureEntry*>(texture_cache)[2]->bytes;

  // The race reset: a new generation and a fresh count, then the track asks again.
  resource_generation = 2;
  texture_memory = 0;
  EXPECT_EQ(tex_load("@again.png"), again);
  // A hit on an entry from an earlier generation adds its stored bytes to the new count, though
  // nothing is uploaded.
  EXPECT_EQ(texture_memory, static_cast<uint32_t>(again_bytes));
  EXPECT_EQ(tex_load("@perm.png"), perm);
  EXPECT_EQ(texture_memory, static_cast<uint32_t>(again_bytes));  // generation 0 is never counted again
  command_line.debug_level = 1;
  size_t mark = log_mark();
  // The hit moved again.png to generation 2, while old.png is still at 1 and goes. Generation 0 is
  // kept whatever the current number.
  tex_purge();
  EXPECT_NE(log_since(mark).find("deleting tid " + std::to_string(old) + " (@old.png)"), std::string::npos);
  EXPECT_FALSE(glIsTexture(old));
  EXPECT_TRUE(glIsTexture(again));
  EXPECT_EQ(texture_cache.count, 2);

  // Nothing is asked for in these two generations, so again.png goes as well and only the
  // permanent entry stays.
  for (int32_t g : {3, 4}) {
    resource_generation = g;
    tex_purge();
  }
  EXPECT_TRUE(glIsTexture(perm));
  EXPECT_FALSE(glIsTexture(again));
  ASSERT_EQ(texture_cache.count, 1);
  EXPECT_STREQ(tex_name(perm), "@perm.png");
}

// ---- animated textures ----

class AnimGl : public TextureGl {
 protected:
  // Three 4 x 2 RGBA images: red, green, blue; the sequence names them.
  uint32_t load(const std::string& header) {
    // The header holds the four numbers and the sequence. Its image count has to be 3, to match
    // the images appended below.
    std::string text = "ANIM1\n" + header + "\n";
    for (auto colour : {std::vector<uint8_t>{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}})
      text += mkdata_wimg(4, 2, 4, solid_pixels(4, 2, colour).data()) + "\n";
    data.put("board.seq", text);
    return tex_load("@board.seq");
  }
  // The colour of every level of the texture; all levels must agree.
  std::array<int, 3> shown(uint32_t id) {
    std::array<int, 3> first{};
    const int sides[][2] = {{4, 2}, {2, 1}, {1, 1}};
    // Each image is one solid colour, so the first pixel of a level stands for the whole level. An
    // update that replaced only level 0 would fail at level 1.
    for (int k = 0; k < 3; k++) {
      std::vector<uint8_t> b = level_bytes(id, k, sides[k][0], sides[k][1], 4);
      std::array<int, 3> c = {b[0], b[1], b[2]};
      if (k == 0) first = c;
      EXPECT_EQ(c, first) << "level " << k;
    }
    return first;
  }
};

TEST_F(AnimGl, UpdatesReplaceEveryLevelAsTimeGoesOn) {
  const uint32_t id = load("3 3 10 1\n0 1 2");
  ASSERT_NE(id, 0u);
  ASSERT_EQ(anim_textures.count, 1);
  // The first frame is there straight after loading, before any update.
  EXPECT_EQ(shown(id), (std::array<int, 3>{255, 0, 0}));
  struct Step {
    int32_t time;
    std::array<int, 3> colour;
  } steps[] = {{5, {255, 0, 0}}, {10, {0, 255, 0}}, {25, {0, 0, 255}}, {30, {255, 0, 0}}, {-5, {255, 0, 0}}};
  // At 10 units a frame, 25 falls in frame 2 and 30 wraps round to frame 0. The time -5 lies
  // before the start and shows the first frame.
  for (const Step& s : steps) {
    tex_anim_update(s.time);
    EXPECT_EQ(shown(id), s.colour) << "time " << s.time;
  }
  EXPECT_EQ(tex_load("@board.seq"), id);  // cached like any texture
  glBindTexture(GL_TEXTURE_2D, id);
  draw_quad();
  // Red, as the last step left it.
  EXPECT_TRUE(colour_near(pixel(3, 3), {255, 0, 0}));
}

TEST_F(AnimGl, TheSameImageInConsecutiveFramesUploadsNothing) {
  const uint32_t id = load("3 3 10 0\n1 1 2");
  ASSERT_NE(id, 0u);
  // The first frame names image 1, green, not image 0.
  EXPECT_EQ(shown(id), (std::array<int, 3>{0, 255, 0}));
  // Paint the texture over behind the animation's back: only an upload would undo it.
  std::vector<uint8_t> white = solid_pixels(4, 2, {255, 255, 255, 255});
  glBindTexture(GL_TEXTURE_2D, id);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  tex_anim_update(15);  // frame 1: image 1 again
  // The red byte decides: it is 255 in the white paint and 0 in the green image. The green byte is
  // 255 in both.
  EXPECT_EQ(level_bytes(id, 0, 4, 2, 4)[0], 255);
  EXPECT_EQ(level_bytes(id, 0, 4, 2, 4)[1], 255);
  tex_anim_update(1000);  // not looping: the last frame stays
  // Image 2 differs from the one shown, so this time all levels are uploaded and the white paint
  // is gone.
  EXPECT_EQ(shown(id), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(AnimGl, StopFreezesAndStartRestartsFromTheGivenTime) {
  const uint32_t id = load("3 3 10 1\n0 1 2");
  ASSERT_NE(id, 0u);
  // Time 12 is in frame 1, green.
  tex_anim_update(12);
  tex_anim_stop(id);
  // A running animation would be blue by now.
  tex_anim_update(25);
  EXPECT_EQ(shown(id), (std::array<int, 3>{0, 255, 0}));
  // Starting ends the stop and makes 100 the new zero: time 100 shows frame 0, and 125 is 25 units
  // in, frame 2.
  tex_anim_start(id, 100);
  tex_anim_update(100);
  EXPECT_EQ(shown(id), (std::array<int, 3>{255, 0, 0}));
  tex_anim_update(125);
  EXPECT_EQ(shown(id), (std::array<int, 3>{0, 0, 255}));
  tex_anim_start(12345, 0);  // unknown: ignored
  tex_anim_stop(12345);
}

TEST_F(AnimGl, PurgingTheTextureFreesTheAnimation) {
  // A generation other than 0, so that the texture is not permanent and the purge below can take
  // it.
  resource_generation = 1;
  const uint32_t id = load("1 3 10 1\n0");
  ASSERT_NE(id, 0u);
  resource_generation = 2;
  command_line.debug_level = 1;
  size_t mark = log_mark();
  tex_purge();
  EXPECT_EQ(anim_textures.count, 0);
  // The message gives the animation's index, 0, and the texture it belonged to.
  EXPECT_NE(log_since(mark).find("deleting anim 0 for tid " + std::to_string(id)), std::string::npos);
  // The deleted texture must no longer be reached from the list of animations.
  tex_anim_update(50);  // nothing left to update
}

TEST_F(AnimGl, AFailedSequenceLeavesNoTextureAndNoRecord) {
  // The duration of 0 is what gets it refused; the file also ends before its image.
  data.put("bad.seq", "ANIM1 2 1 0 1\n0 0\n");
  EXPECT_EQ(tex_load("@bad.seq"), 0u);
  EXPECT_EQ(anim_textures.count, 0);
  // No cache entry is left behind to answer a later load of the same name.
  EXPECT_EQ(texture_cache.count, 0);
}

}  // namespace
