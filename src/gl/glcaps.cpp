// The driver's strings, its extension flags and the extension entry points.
#include <cstdio>
#include <cstring>

#include "gl/gl.h"
#include "platform/velk.h"

// Turns the driver's strings into flags, then lets those flags decide which entry points are
// looked up. glcaps_read works on plain strings alone; glcaps_probe feeds it the glGetString
// results, adds the texture unit count and fills gl_ext. The copy into gl_caps_offered has to come
// last, so that it holds the finished probe.
GlCaps gl_caps;
GlCaps gl_caps_offered;
GlEntryPoints gl_ext;

int glcaps_has_word(const char* list, const char* word) {
  if (!list || !word || !*word) return 0;
  const size_t n = std::strlen(word);
  for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p++) {
    // strstr also hits inside longer names: "GL_EXT_texture" is found in "GL_EXT_texture3D", but
    // the '3' after it rejects the hit and the search resumes one character on. Testing p == list
    // first keeps p[-1] from reading before the list.
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == ' ' || p[n] == 0;
    if (starts && ends) return 1;
  }
  return 0;
}

void glcaps_parse_version(const char* version, int* major, int* minor) {
  *major = *minor = 0;
  // Text after the second number is ignored: "2.1.2" gives 2 and 1, while "2" converts only one
  // number.
  if (version && std::sscanf(version, "%d.%d", major, minor) != 2) {
    // Half a version is no version: nothing may be decided on it.
    *major = *minor = 0;
  }
}

void glcaps_read(GlCaps* caps, const char* vendor, const char* renderer, const char* version,
                 const char* extensions) {
  *caps = GlCaps{};
  caps->vendor = vendor ? vendor : "NULL";
  caps->renderer = renderer ? renderer : "NULL";
  caps->version = version ? version : "NULL";
  caps->extensions = extensions ? extensions : "NULL";
  glcaps_parse_version(version, &caps->major, &caps->minor);
  // A driver without an extension string has no extensions (not even one named "NULL").
  caps->multitexture = glcaps_has_word(extensions, "GL_ARB_multitexture");
  caps->vertex_shader = glcaps_has_word(extensions, "GL_ARB_vertex_shader");
  caps->fragment_shader = glcaps_has_word(extensions, "GL_ARB_fragment_shader");
  caps->generate_mipmap = glcaps_has_word(extensions, "GL_SGIS_generate_mipmap");
  caps->framebuffer_object = glcaps_has_word(extensions, "GL_EXT_framebuffer_object");
}

namespace {

const char* gl_text(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

template <typename T>
void fetch(T* slot, const char* name, bool offered) {
  *slot = offered ? reinterpret_cast<T>(velk_gl_proc_address(name)) : nullptr;
}

}  // namespace

void glcaps_probe() {
  glcaps_read(&gl_caps, gl_text(GL_VENDOR), gl_text(GL_RENDERER), gl_text(GL_VERSION), gl_text(GL_EXTENSIONS));
  if (gl_caps.multitexture) {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    gl_caps.texture_units = units;
    velk_log("%d texture units\n", units);
  }
  // Only an offered extension's functions are fetched; the rest stay null.
  const bool shaders = gl_caps.vertex_shader || gl_caps.fragment_shader;
// ActiveTextureARB becomes the member gl_ext.ActiveTextureARB and the lookup name
// "glActiveTextureARB"; offered is whichever variable the enclosing block declares.
#define GL_FETCH_ONE(type, name) fetch(&gl_ext.name, "gl" #name, offered);
  {
    const bool offered = gl_caps.multitexture;
    GL_MULTITEXTURE_ENTRY_POINTS(GL_FETCH_ONE)
  }
  {
    const bool offered = gl_caps.framebuffer_object;
    GL_FRAMEBUFFER_ENTRY_POINTS(GL_FETCH_ONE)
  }
  {
    // One list serves both shader extensions, so either flag fetches all of it.
    const bool offered = shaders;
    GL_SHADER_ENTRY_POINTS(GL_FETCH_ONE)
  }
#undef GL_FETCH_ONE
  gl_caps_offered = gl_caps;
}
