// The terrain and the lighting with a real GL context: texture methods, tile and roost
// textures, sky and flare textures, the fog.
#include <memory>

#include <gtest/gtest.h>

#include "fs/fs.h"
#include "gl/gl.h"
#include "mkdata/mkdata.h"
#include "support/gl_context.h"
#include "support/message_watch.h"
#include "support/temp_folder.h"
#include "terrain/terrain.h"
#include "texture/texture.h"
#include "track/track.h"

namespace {

// The members depend on their order: the folder must exist before the two variables point into it,
// and they are restored before it is removed.
class TerrainGl : public GlContextTest {
 protected:
  TempFolder tmp;
  const std::string installed = tmp / "install";
  ScopedEnv xdg{"XDG_DATA_HOME", (tmp / "xdg").c_str()};
  ScopedEnv qv{"QV_HOME", installed.c_str()};
  std::unique_ptr<Terrain> t = std::make_unique<Terrain>();
  GlCaps saved_caps{};

  void SetUp() override {
    GlContextTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    saved_caps = gl_caps;
    fs_reset();
    // The data is generated once per process and kept for later tests. Each test still writes it
    // out again, because each has its own temporary folder.
    static std::vector<DataFile>* files = nullptr;
    if (!files) {
      files = new std::vector<DataFile>;
      mkdata_shared_textures(files);
      mkdata_track(mkdata_rabbithill(), files);
    }
    for (const DataFile& f : *files) tmp.write("install/" + f.name, f.bytes);
    // The index can only find what is already on disk, so this comes after the writes.
    fs_build_index();
  }
  void TearDown() override {
    // Without a window, SetUp stopped early: there are no GL objects to release, and saved_caps is
    // still all zero and must not be copied back. With one, the release has to happen before the
    // base class takes the context down.
    if (win) {
      terrain_free(t.get());
      lighting_free();
      tex_forget_all();
      gl_caps = saved_caps;
    }
    fs_reset();
    GlContextTest::TearDown();
  }
};

TEST_F(TerrainGl, HardwareMethodsLoadTileAndRoostTextures) {
  MessageWatch messages;
  ASSERT_EQ(terrain_load(t.get(), "@rabbithill", 2), 1);
  EXPECT_EQ(t->texture_method, 2);
  EXPECT_TRUE(messages.has("Terrain texture rendering with CopyTexSubImage"));
  for (int k = 0; k < t->tile_count; k++) {
    EXPECT_NE(t->tile_texture[k], 0u) << k;
    EXPECT_EQ(t->tile_image[k], nullptr);
  }
  EXPECT_NE(t->roost[0][0].texture, 0u);
  EXPECT_EQ(t->roost[0][2].texture, 0u);  // unused spray
  // Tile textures belong to the cache: freeing the terrain keeps them.
  const GLuint dirt = t->tile_texture[0];
  terrain_free(t.get());
  EXPECT_TRUE(glIsTexture(dirt));
  EXPECT_EQ(t->tile_texture[0], 0u);
}

TEST_F(TerrainGl, SoftwareMethodLoadsTileImages) {
  ASSERT_EQ(terrain_load(t.get(), "@rabbithill", 1), 1);
  EXPECT_EQ(t->texture_method, 1);
  ASSERT_NE(t->tile_image[1], nullptr);
  EXPECT_EQ(t->tile_image_width[1], 128);
  EXPECT_EQ(t->tile_image_height[1], 128);
  EXPECT_EQ(t->tile_texture[1], 0u);
  // Grass is green: RGBA texel in the middle of the picture.
  const uint8_t* texel = t->tile_image[1] + 4 * (64 * 128 + 64);
  // The offset is row 64, column 64 of a picture 128 texels wide at 4 bytes each: 4 * (64 * 128 +
  // 64) = 33024. Byte 1 is green and byte 0 is red.
  EXPECT_GT(texel[1], texel[0]);
  EXPECT_EQ(texel[3], 255);
}

TEST_F(TerrainGl, FramebufferMethodNeedsTheCapability) {
  if (!gl_caps.framebuffer_object) GTEST_SKIP() << "driver without framebuffer objects";
  MessageWatch messages;
  ASSERT_EQ(terrain_load(t.get(), "@rabbithill", 3), 1);
  EXPECT_EQ(t->texture_method, 3);
  EXPECT_NE(t->framebuffer, 0u);
  EXPECT_TRUE(messages.has("Terrain texture rendering with framebuffer objects"));
  const GLuint framebuffer = t->framebuffer;
  terrain_free(t.get());
  // Unlike the cached tile textures, the framebuffer belongs to the record and goes with it.
  EXPECT_FALSE(gl_ext.IsFramebufferEXT(framebuffer));

  // Pretends the driver lacks the feature. The same request must then fall back to method 1 with a
  // ground texture of at most 256; TearDown puts the real capabilities back.
  gl_caps.framebuffer_object = 0;
  MessageWatch fallback;
  ASSERT_EQ(terrain_load(t.get(), "@rabbithill", 3), 1);
  EXPECT_EQ(t->texture_method, 1);
  EXPECT_LE(t->ground_texture_size, 256);
  EXPECT_TRUE(fallback.has("Terrain texture rendering with TexSubImage"));
}

TEST_F(TerrainGl, LightingLoadsSkyAndFlaresAndSetsTheFog) {
  // A value set by hand, so that a load that touched the fog without having a file would be
  // noticed.
  glFogf(GL_FOG_DENSITY, 0.25f);
  track_load_lighting("@rabbithill/none");
  GLfloat density = 0;
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.25f);  // no file: the fog stays as it was
  for (int k = 0; k < SKY_FACES; k++) EXPECT_EQ(lighting.sky[k], 0u);

  track_load_lighting("@rabbithill/lighting");
  for (int k = 0; k < SKY_FACES; k++) EXPECT_NE(lighting.sky[k], 0u) << k;
  EXPECT_STREQ(tex_name(lighting.sky[SKY_N]), "@sky-n.ppm");
  ASSERT_EQ(lighting.flares.count, 1);
  const LensFlare& f = grow_array_items<LensFlare>(lighting.flares)[0];
  for (int e = 0; e < f.element_count; e++) EXPECT_NE(f.texture[e], 0u) << e;
  glGetFloatv(GL_FOG_DENSITY, &density);
  // The same GL state now has to follow the file, which shows that the check above was not passing
  // merely because the fog is never set.
  EXPECT_FLOAT_EQ(density, lighting.fog_density);
  GLint mode = 0;
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(mode, GL_EXP2);
  GLfloat colour[4];
  glGetFloatv(GL_FOG_COLOR, colour);
  EXPECT_NEAR(colour[0], lighting.fog_color[0], 1e-3f);
  EXPECT_FLOAT_EQ(colour[3], 1);
}

}  // namespace
