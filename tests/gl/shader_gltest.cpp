// The probe on the real driver (Mesa under Xvfb) and the five programs built, switched
// and drawn with; a broken program takes the whole set down.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/gl.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

namespace {

class Shaders : public GlContextTest {
 protected:
  void TearDown() override {
    if (win && gl_caps.fragment_shader) shader_use(SHADER_FIXED);
    GlContextTest::TearDown();
  }

  // A 1 x 1 texture of one colour on a texture unit.
  static GLuint solid_texture(int unit, const unsigned char rgba[4]) {
    gl_ext.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl_ext.ActiveTextureARB(GL_TEXTURE0_ARB);
    return id;
  }

  // Light 0 from the direction (x, 0, z) (eye space), no ambient anywhere, no fog.
  static void light_from(float x, float z, const float diffuse[4], const float specular[4], float shininess) {
    const float position[4] = {x, 0, z, 0};
    const float black[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glFogf(GL_FOG_DENSITY, 0);
  }
};

TEST_F(Shaders, ProbeReportsWhatMesaOffers) {
  size_t mark = log_mark();
  glcaps_probe();
  EXPECT_STRNE(gl_caps.vendor, "NULL");
  EXPECT_STRNE(gl_caps.renderer, "NULL");
  EXPECT_GE(gl_caps.major, 2);
  EXPECT_NE(std::strstr(gl_caps.extensions, "GL_ARB_multitexture"), nullptr);
  EXPECT_EQ(gl_caps.multitexture, 1);
  EXPECT_EQ(gl_caps.vertex_shader, 1);
  EXPECT_EQ(gl_caps.fragment_shader, 1);
  EXPECT_EQ(gl_caps.framebuffer_object, 1);
  EXPECT_EQ(gl_caps.generate_mipmap, 1);
  EXPECT_GE(gl_caps.texture_units, 2);
  EXPECT_NE(log_since(mark).find(std::to_string(gl_caps.texture_units) + " texture units\n"), std::string::npos);
  EXPECT_NE(gl_ext.ActiveTextureARB, nullptr);
  EXPECT_NE(gl_ext.GenFramebuffersEXT, nullptr);
  EXPECT_NE(gl_ext.CreateShaderObjectARB, nullptr);
  EXPECT_EQ(gl_caps_offered.fragment_shader, 1);
}

TEST_F(Shaders, AllFiveBuildAndSwitchesAreCountedOnce) {
  ASSERT_EQ(shader_init(), 1);
  for (int slot = SHADER_LIT; slot < SHADER_SLOTS; slot++) {
    const ShaderSlot& s = shader_set.slots[slot];
    EXPECT_NE(s.program, 0u) << slot;
    GLint linked = 0;
    gl_ext.GetObjectParameterivARB(s.program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_EQ(linked, 1) << SHADER_SOURCES[slot - 1].name;
  }
  EXPECT_EQ(shader_set.current, SHADER_FIXED);
  const int before = shader_set.switches;
  shader_use(SHADER_ENV);
  shader_use(SHADER_ENV);
  EXPECT_EQ(shader_set.switches, before + 1);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), shader_set.slots[SHADER_ENV].program);
  shader_use(9);  // beyond the slots: ignored
  EXPECT_EQ(shader_set.current, SHADER_ENV);
  shader_use(SHADER_FIXED);
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(shader_set.switches, before + 2);

  // The samplers sit on their units.
  GLint unit = -1;
  const GLhandleARB spec_lit = shader_set.slots[SHADER_NORM_SPEC_LIT].program;
  gl_ext.GetUniformivARB(spec_lit, gl_ext.GetUniformLocationARB(spec_lit, "smap"), &unit);
  EXPECT_EQ(unit, 2);
  gl_ext.GetUniformivARB(spec_lit, gl_ext.GetUniformLocationARB(spec_lit, "nmap"), &unit);
  EXPECT_EQ(unit, 1);
}

TEST_F(Shaders, LitDrawsDiffuseTimesTexel) {
  ASSERT_EQ(shader_init(), 1);
  const unsigned char white[4] = {255, 255, 255, 255};
  const unsigned char flat_normal[4] = {128, 128, 255, 255};
  GLuint tex = solid_texture(0, white);
  GLuint nmap = solid_texture(1, flat_normal);
  glBindTexture(GL_TEXTURE_2D, tex);
  const float diffuse[4] = {0.5f, 0.25f, 1, 1};
  const float no_specular[4] = {0, 0, 0, 1};
  light_from(0, 1, diffuse, no_specular, 1);
  // The quad faces the light: n.l = 1, colour = material diffuse x light diffuse x texel.
  for (int slot : {SHADER_LIT, SHADER_NORM_LIT}) {
    glClear(GL_COLOR_BUFFER_BIT);
    shader_use(slot);
    glMultiTexCoord3f(GL_TEXTURE1, 1, 0, 0);  // the tangent
    draw_quad(-0.5f);
    shader_use(SHADER_FIXED);
    EXPECT_TRUE(colour_near(pixel(SIDE / 2, SIDE / 2), {64, 16, 255})) << SHADER_SOURCES[slot - 1].name;
  }
  glDeleteTextures(1, &tex);
  glDeleteTextures(1, &nmap);
}

TEST_F(Shaders, SpecularMapAlphaChoosesTheExponent) {
  ASSERT_EQ(shader_init(), 1);
  const unsigned char white[4] = {255, 255, 255, 255};
  const unsigned char flat_normal[4] = {128, 128, 255, 255};
  GLuint tex = solid_texture(0, white);
  GLuint nmap = solid_texture(1, flat_normal);
  const float no_diffuse[4] = {0, 0, 0, 1};
  const float specular[4] = {1, 1, 1, 1};
  // Light at 60 degrees from the normal: at the quad's centre the viewer looks straight
  // down -z, its reflection is +z, and the reflection term is cos 60 = 0.5.
  light_from(0.8660254f, 0.5f, no_diffuse, specular, 1);
  struct Case {
    unsigned char alpha;
    int expected;  // 255 x 0.5^exponent
  } cases[] = {
      {255, 128},  // full alpha: the material's shininess (1)
      {128, 0},    // 0.5: exponent 64.125
      {0, 234},    // 0: exponent 0.125
  };
  for (const Case& c : cases) {
    const unsigned char smap_texel[4] = {255, 255, 255, c.alpha};
    GLuint smap = solid_texture(2, smap_texel);
    glClear(GL_COLOR_BUFFER_BIT);
    shader_use(SHADER_NORM_SPEC_LIT);
    glMultiTexCoord3f(GL_TEXTURE1, 1, 0, 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    draw_quad(-0.5f);
    shader_use(SHADER_FIXED);
    // The four centre pixels look slightly off-axis, two each way: their mean is on it.
    std::array<int, 4> mean{};
    for (int dy = -1; dy <= 0; dy++)
      for (int dx = -1; dx <= 0; dx++)
        for (int ch = 0; ch < 4; ch++) mean[ch] += pixel(SIDE / 2 + dx, SIDE / 2 + dy)[ch] / 4;
    EXPECT_TRUE(colour_near(mean, {c.expected, c.expected, c.expected}, 4)) << "alpha " << int(c.alpha);
    glDeleteTextures(1, &smap);
  }
  glDeleteTextures(1, &tex);
  glDeleteTextures(1, &nmap);
}

TEST_F(Shaders, EnvLooksUpTheTurnedReflectionTimesTheVertexColour) {
  ASSERT_EQ(shader_init(), 1);
  // A 2 x 2 map: texel (x, y) in row y; the reflection's direction picks the quadrant.
  const unsigned char map[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, map);
  // The reflection at the centre is +z; turned 45 degrees about +y (row-major) it points
  // to (+x, +z): coordinate (0.68, 0.68), texel (1, 1). Turned the other way, texel (0, 1).
  const float c = 0.70710678f;
  struct Case {
    float sine;
    std::array<int, 3> expected;
  } cases[] = {{c, {255, 128, 255}}, {-c, {0, 0, 255}}};
  for (const Case& k : cases) {
    const float m[9] = {c, 0, k.sine, 0, 1, 0, -k.sine, 0, c};
    shader_set_envmat(m);
    EXPECT_EQ(shader_set.current, SHADER_FIXED);
    glClear(GL_COLOR_BUFFER_BIT);
    shader_use(SHADER_ENV);
    glColor4f(1, 0.5f, 1, 1);  // the right-hand texel is white, the left one blue
    draw_quad(-0.99f);
    shader_use(SHADER_FIXED);
    glColor4f(1, 1, 1, 1);
    EXPECT_TRUE(colour_near(pixel(SIDE / 2, SIDE / 2), k.expected)) << "sine " << k.sine;
  }
  glDeleteTextures(1, &tex);
}

TEST_F(Shaders, AFailingFourthProgramDeletesTheThreeBuiltBefore) {
  ShaderSource broken[SHADER_SLOTS - 1];
  for (int i = 0; i < SHADER_SLOTS - 1; i++) broken[i] = SHADER_SOURCES[i];
  broken[3].fragment = "void main() { gl_FragColor = undefined_thing; }\n";
  size_t mark = log_mark();
  EXPECT_EQ(shader_init_from(broken), 0);
  EXPECT_EQ(gl_caps.vertex_shader, 0);
  EXPECT_EQ(gl_caps.fragment_shader, 0);
  EXPECT_EQ(gl_caps_offered.fragment_shader, 1);  // what the driver offers stays known
  for (const ShaderSlot& s : shader_set.slots) {
    EXPECT_EQ(s.program, 0u);
    EXPECT_EQ(s.vertex, 0u);
    EXPECT_EQ(s.fragment, 0u);
  }
  EXPECT_NE(log_since(mark).find("fragment shader status for norm_env:\n"), std::string::npos) << log_since(mark);
  // Nothing of it is left in the context: every program and shader name is gone.
  auto is_program = reinterpret_cast<PFNGLISPROGRAMPROC>(velk_gl_proc_address("glIsProgram"));
  auto is_shader = reinterpret_cast<PFNGLISSHADERPROC>(velk_gl_proc_address("glIsShader"));
  int alive = 0;
  for (GLuint name = 1; name < 256; name++) alive += is_program(name) + is_shader(name);
  EXPECT_EQ(alive, 0);
  // With the flags down, switching does nothing.
  shader_use(SHADER_LIT);
  EXPECT_EQ(shader_set.current, SHADER_FIXED);
}

TEST_F(Shaders, ShadersOffBuildNothing) {
  gl_caps.fragment_shader = 0;
  EXPECT_EQ(shader_init(), 0);
  EXPECT_EQ(shader_set.slots[SHADER_LIT].program, 0u);
}

}  // namespace
