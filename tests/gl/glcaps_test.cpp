// The probe's reading of the driver's strings: whole-word extension matching, versions,
// and the texts of a driver that gives none.
#include <gtest/gtest.h>

#include "gl/gl.h"

namespace {

TEST(GlCapsWords, MatchOnlyWholeWords) {
  // The rows cover a word alone, in the middle, at the end and before a trailing space, then
  // longer names that merely contain it. In the row with "_extra" first, the search must go on
  // past the failed hit to the whole word behind it.
  struct Case {
    const char* list;
    const char* word;
    int found;
  } cases[] = {
      {"GL_ARB_vertex_shader", "GL_ARB_vertex_shader", 1},
      {"GL_A GL_ARB_vertex_shader GL_B", "GL_ARB_vertex_shader", 1},
      {"GL_A GL_ARB_vertex_shader", "GL_ARB_vertex_shader", 1},
      {"GL_ARB_vertex_shader ", "GL_ARB_vertex_shader", 1},
      {"GL_ARB_vertex_shader_extra", "GL_ARB_vertex_shader", 0},
      {"GL_ARB_vertex_shader_extra GL_X", "GL_ARB_vertex_shader", 0},
      {"XGL_ARB_vertex_shader", "GL_ARB_vertex_shader", 0},
      {"GL_ARB_vertex_shader_extra GL_ARB_vertex_shader", "GL_ARB_vertex_shader", 1},
      {"", "GL_ARB_multitexture", 0},
      {nullptr, "GL_ARB_multitexture", 0},
  };
  // A null list is swapped for a printable text, since streaming a null char pointer is undefined.
  for (const Case& c : cases)
    EXPECT_EQ(glcaps_has_word(c.list, c.word), c.found) << (c.list ? c.list : "(null)") << " / " << c.word;
}

TEST(GlCapsVersion, ReadsMajorAndMinorFromTheStart) {
  // Both numbers are needed: "3" has no minor part and reads as 0 and 0, not 3 and 0. Text after
  // the minor number is ignored.
  struct Case {
    const char* text;
    int major, minor;
  } cases[] = {
      {"1.4.0 vendor build", 1, 4},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5},
      {"2.1", 2, 1},
      {"Mesa", 0, 0},
      {"3", 0, 0},
      {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the parser itself writes the zeros expected for unreadable or null
    // text.
    int major = -1, minor = -1;
    glcaps_parse_version(c.text, &major, &minor);
    EXPECT_EQ(major, c.major) << (c.text ? c.text : "(null)");
    EXPECT_EQ(minor, c.minor) << (c.text ? c.text : "(null)");
  }
}

TEST(GlCapsRead, SetsEachFlagFromItsOwnExtension) {
  GlCaps caps;
  glcaps_read(&caps, "V", "R", "1.4.0 vendor build",
              "GL_ARB_multitexture GL_ARB_vertex_shader_extra GL_ARB_fragment_shader GL_SGIS_generate_mipmap");
  EXPECT_STREQ(caps.vendor, "V");
  EXPECT_STREQ(caps.renderer, "R");
  EXPECT_EQ(caps.major, 1);
  EXPECT_EQ(caps.minor, 4);
  EXPECT_EQ(caps.multitexture, 1);
  // The list holds only the longer "_extra" name, which must not switch this flag on.
  EXPECT_EQ(caps.vertex_shader, 0);
  EXPECT_EQ(caps.fragment_shader, 1);
  EXPECT_EQ(caps.generate_mipmap, 1);
  EXPECT_EQ(caps.framebuffer_object, 0);
}

TEST(GlCapsRead, MissingStringsReadNullAndOfferNothing) {
  GlCaps caps;
  glcaps_read(&caps, nullptr, nullptr, nullptr, nullptr);
  // Missing strings become the text "NULL" rather than null pointers, so all four can be read as C
  // strings.
  for (const char* s : {caps.vendor, caps.renderer, caps.version, caps.extensions}) EXPECT_STREQ(s, "NULL");
  EXPECT_EQ(caps.major, 0);
  // With flags of 0 or 1, a zero sum means that each one is off.
  EXPECT_EQ(caps.multitexture + caps.vertex_shader + caps.fragment_shader + caps.generate_mipmap +
                caps.framebuffer_object,
            0);
}

}  // namespace
