// Start-up's first frame on the built-in data: the probe and its log lines, the graphics
// settings applied to the capabilities, the shader set, and the permanent HUD textures.
#include <GL/gl.h>

#include <gtest/gtest.h>

#include "gl/gl.h"
#include "mkdata/mkdata.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "support/gl_harness.h"
#include "support/log_capture.h"
#include "texture/texture_fixture.h"

namespace {

class FirstFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    log_capture_start();
    GL_REQUIRE_DISPLAY();
    DataPack pack;
    mkdata_default_pack(&pack);
    ASSERT_EQ(mkdata_write_pack(pack, data.tmp / "install"), 1);
    title = gl_unique_title("first-frame");
    main_window = velk_gl_open(title.c_str(), 160, 120, 24, 0, 16, 0, 0);
    ASSERT_NE(main_window, nullptr);
  }
  void TearDown() override {
    velk_gl_close(main_window);
    main_window = nullptr;
    settings.use_shader.index = 1;
    settings.ground_mipmaps.index = 1;
    resource_generation = 0;
  }

  // The first frame, with the log it wrote.
  std::string run_first_frame() {
    size_t mark = log_mark();
    EXPECT_TRUE(shell_first_frame());
    return log_since(mark);
  }

  TextureData data;
  std::string title;
};

TEST_F(FirstFrame, ProbesLogsBuildsShadersAndLoadsTheHudTextures) {
  const std::string log = run_first_frame();
  EXPECT_TRUE(log_has_in_order(log, {"GL_VENDOR: ", "GL_RENDERER: ", "GL_VERSION: ", "GL_EXTENSIONS: "})) << log;
  EXPECT_NE(log.find(std::string("GL_VENDOR: ") + gl_caps.vendor + "\n"), std::string::npos);
  EXPECT_NE(log.find(std::string("GL_EXTENSIONS: ") + gl_caps.extensions + "\n"), std::string::npos);
  EXPECT_EQ(log.find("shader status"), std::string::npos) << log;
  EXPECT_EQ(gl_caps.fragment_shader, 1);
  EXPECT_NE(shader_set.slots[SHADER_NORM_SPEC_LIT].program, 0u);
  EXPECT_EQ(gl_caps.generate_mipmap, 1);

  const uint32_t ids[] = {hud_textures.tach, hud_textures.shifter, hud_textures.pitboard, hud_textures.title};
  for (uint32_t id : ids) EXPECT_NE(id, 0u);
  EXPECT_STREQ(tex_name(hud_textures.title), "@title.ppm");
  // Full resolution whatever the detail setting.
  EXPECT_EQ(texture_cache.count, 4);

  // Generation 0: a track change that asks for one again, and two purges, leave all four.
  ASSERT_NE(gl_wait_frame(main_window), nullptr);
  resource_generation = 1;
  EXPECT_EQ(tex_load("!@tach.png"), hud_textures.tach);
  tex_purge();
  resource_generation = 2;
  tex_purge();
  for (uint32_t id : ids) EXPECT_TRUE(glIsTexture(id)) << id;
  EXPECT_EQ(texture_cache.count, 4);
  velk_gl_end_frame(main_window);
}

TEST_F(FirstFrame, SettingsTurnCapabilitiesOffButTheOfferStaysKnown) {
  settings.use_shader.index = 0;
  settings.ground_mipmaps.index = 0;
  run_first_frame();
  EXPECT_EQ(gl_caps.vertex_shader, 0);
  EXPECT_EQ(gl_caps.fragment_shader, 0);
  EXPECT_EQ(gl_caps.generate_mipmap, 0);
  EXPECT_EQ(shader_set.slots[SHADER_LIT].program, 0u);
  EXPECT_EQ(gl_caps_offered.fragment_shader, 1);
  EXPECT_EQ(gl_caps_offered.generate_mipmap, 1);
  EXPECT_EQ(gl_caps_offered.framebuffer_object, gl_caps.framebuffer_object);
}

}  // namespace
