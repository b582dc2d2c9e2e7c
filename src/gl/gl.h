// What the OpenGL driver offers, the extension entry points, and the five GLSL programs
// the model and bike drawing switch between.
//
// Contract:
// - glcaps_probe (inside a frame, context current) fills gl_caps from the driver's
//   strings and fetches the entry points of every offered extension into gl_ext. On GLX a
//   fetched pointer is non-null even for a function the driver lacks, so a caller tests
//   the gl_caps flag, never the pointer. gl_caps_offered keeps the probe's result; the
//   game shell then clears flags in gl_caps that the settings turn off.
// - gl_caps.fragment_shader is the shaders-in-use flag. shader_init builds the programs
//   into slots 1..5 ("lit", "env", "norm_lit", "norm_env", "norm_spec_lit"); on any
//   failure it deletes everything it built, clears both shader flags and returns 0.
// - shader_use(slot) switches programs only when the slot changes (slot 0 is the fixed
//   pipeline; slots above 5 are ignored) and counts each switch in shader_set.switches.
// - The strings in GlCaps point at the driver's own texts (or "NULL") for the context's
//   lifetime. Main thread only.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

struct GlCaps {
  const char* extensions;
  const char* version;
  const char* renderer;
  const char* vendor;
  int minor, major;
  int multitexture;
  int vertex_shader;
  int fragment_shader;
  int generate_mipmap;
  int framebuffer_object;
  int texture_units;  // GL_MAX_TEXTURE_UNITS_ARB with multitexture, else 0
};
extern GlCaps gl_caps;
extern GlCaps gl_caps_offered;

void glcaps_probe();
// The strings part of the probe (null strings become "NULL"), without a context.
void glcaps_read(GlCaps* caps, const char* vendor, const char* renderer, const char* version,
                 const char* extensions);
// 1 when word occurs in the blank-separated list as a word of its own.
int glcaps_has_word(const char* list, const char* word);
// "%d.%d" from the start of the version text; both 0 when it does not parse.
void glcaps_parse_version(const char* version, int* major, int* minor);

// The entry points fetched by name, grouped by the flag that guards them.
#define GL_MULTITEXTURE_ENTRY_POINTS(X)                                           \
  X(PFNGLACTIVETEXTUREARBPROC, ActiveTextureARB)                                  \
  X(PFNGLCLIENTACTIVETEXTUREARBPROC, ClientActiveTextureARB)                      \
  X(PFNGLMULTITEXCOORD1FARBPROC, MultiTexCoord1fARB)                              \
  X(PFNGLMULTITEXCOORD2FARBPROC, MultiTexCoord2fARB)                              \
  X(PFNGLMULTITEXCOORD3FARBPROC, MultiTexCoord3fARB)                              \
  X(PFNGLMULTITEXCOORD4FARBPROC, MultiTexCoord4fARB)                              \
  X(PFNGLMULTITEXCOORD1FVARBPROC, MultiTexCoord1fvARB)                            \
  X(PFNGLMULTITEXCOORD2FVARBPROC, MultiTexCoord2fvARB)                            \
  X(PFNGLMULTITEXCOORD3FVARBPROC, MultiTexCoord3fvARB)                            \
  X(PFNGLMULTITEXCOORD4FVARBPROC, MultiTexCoord4fvARB)                            \
  X(PFNGLMULTITEXCOORD1DARBPROC, MultiTexCoord1dARB)                              \
  X(PFNGLMULTITEXCOORD2DARBPROC, MultiTexCoord2dARB)                              \
  X(PFNGLMULTITEXCOORD3DARBPROC, MultiTexCoord3dARB)                              \
  X(PFNGLMULTITEXCOORD4DARBPROC, MultiTexCoord4dARB)                              \
  X(PFNGLMULTITEXCOORD2DVARBPROC, MultiTexCoord2dvARB)                            \
  X(PFNGLMULTITEXCOORD3DVARBPROC, MultiTexCoord3dvARB)                            \
  X(PFNGLMULTITEXCOORD4DVARBPROC, MultiTexCoord4dvARB)

#define GL_FRAMEBUFFER_ENTRY_POINTS(X)                                            \
  X(PFNGLISRENDERBUFFEREXTPROC, IsRenderbufferEXT)                                \
  X(PFNGLBINDRENDERBUFFEREXTPROC, BindRenderbufferEXT)                            \
  X(PFNGLDELETERENDERBUFFERSEXTPROC, DeleteRenderbuffersEXT)                      \
  X(PFNGLGENRENDERBUFFERSEXTPROC, GenRenderbuffersEXT)                            \
  X(PFNGLRENDERBUFFERSTORAGEEXTPROC, RenderbufferStorageEXT)                      \
  X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, GetRenderbufferParameterivEXT)        \
  X(PFNGLISFRAMEBUFFEREXTPROC, IsFramebufferEXT)                                  \
  X(PFNGLBINDFRAMEBUFFEREXTPROC, BindFramebufferEXT)                              \
  X(PFNGLDELETEFRAMEBUFFERSEXTPROC, DeleteFramebuffersEXT)                        \
  X(PFNGLGENFRAMEBUFFERSEXTPROC, GenFramebuffersEXT)                              \
  X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, CheckFramebufferStatusEXT)                \
  X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, FramebufferTexture1DEXT)                    \
  X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, FramebufferTexture2DEXT)                    \
  X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, FramebufferTexture3DEXT)                    \
  X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, FramebufferRenderbufferEXT)              \
  X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, GetFramebufferAttachmentParameterivEXT) \
  X(PFNGLGENERATEMIPMAPEXTPROC, GenerateMipmapEXT)

#define GL_SHADER_ENTRY_POINTS(X)                                                 \
  X(PFNGLDELETEOBJECTARBPROC, DeleteObjectARB)                                    \
  X(PFNGLDETACHOBJECTARBPROC, DetachObjectARB)                                    \
  X(PFNGLCREATESHADEROBJECTARBPROC, CreateShaderObjectARB)                        \
  X(PFNGLSHADERSOURCEARBPROC, ShaderSourceARB)                                    \
  X(PFNGLCOMPILESHADERARBPROC, CompileShaderARB)                                  \
  X(PFNGLCREATEPROGRAMOBJECTARBPROC, CreateProgramObjectARB)                      \
  X(PFNGLATTACHOBJECTARBPROC, AttachObjectARB)                                    \
  X(PFNGLLINKPROGRAMARBPROC, LinkProgramARB)                                      \
  X(PFNGLUSEPROGRAMOBJECTARBPROC, UseProgramObjectARB)                            \
  X(PFNGLVALIDATEPROGRAMARBPROC, ValidateProgramARB)                              \
  X(PFNGLGETOBJECTPARAMETERIVARBPROC, GetObjectParameterivARB)                    \
  X(PFNGLGETINFOLOGARBPROC, GetInfoLogARB)                                        \
  X(PFNGLGETUNIFORMLOCATIONARBPROC, GetUniformLocationARB)                        \
  X(PFNGLGETUNIFORMIVARBPROC, GetUniformivARB)                                    \
  X(PFNGLGETUNIFORMFVARBPROC, GetUniformfvARB)                                    \
  X(PFNGLUNIFORM1FARBPROC, Uniform1fARB)                                          \
  X(PFNGLUNIFORM2FARBPROC, Uniform2fARB)                                          \
  X(PFNGLUNIFORM3FARBPROC, Uniform3fARB)                                          \
  X(PFNGLUNIFORM4FARBPROC, Uniform4fARB)                                          \
  X(PFNGLUNIFORM1IARBPROC, Uniform1iARB)                                          \
  X(PFNGLUNIFORM3FVARBPROC, Uniform3fvARB)                                        \
  X(PFNGLUNIFORM4FVARBPROC, Uniform4fvARB)                                        \
  X(PFNGLUNIFORMMATRIX3FVARBPROC, UniformMatrix3fvARB)                            \
  X(PFNGLUNIFORMMATRIX4FVARBPROC, UniformMatrix4fvARB)                            \
  X(PFNGLBINDATTRIBLOCATIONARBPROC, BindAttribLocationARB)                        \
  X(PFNGLGETATTRIBLOCATIONARBPROC, GetAttribLocationARB)                          \
  X(PFNGLVERTEXATTRIB1FARBPROC, VertexAttrib1fARB)                                \
  X(PFNGLVERTEXATTRIB2FARBPROC, VertexAttrib2fARB)                                \
  X(PFNGLVERTEXATTRIB3FARBPROC, VertexAttrib3fARB)                                \
  X(PFNGLVERTEXATTRIB4FARBPROC, VertexAttrib4fARB)                                \
  X(PFNGLVERTEXATTRIB3FVARBPROC, VertexAttrib3fvARB)                              \
  X(PFNGLVERTEXATTRIB4FVARBPROC, VertexAttrib4fvARB)                              \
  X(PFNGLVERTEXATTRIBPOINTERARBPROC, VertexAttribPointerARB)                      \
  X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, EnableVertexAttribArrayARB)              \
  X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, DisableVertexAttribArrayARB)

struct GlEntryPoints {
#define GL_ENTRY_MEMBER(type, name) type name;
  GL_MULTITEXTURE_ENTRY_POINTS(GL_ENTRY_MEMBER)
  GL_FRAMEBUFFER_ENTRY_POINTS(GL_ENTRY_MEMBER)
  GL_SHADER_ENTRY_POINTS(GL_ENTRY_MEMBER)
#undef GL_ENTRY_MEMBER
};
extern GlEntryPoints gl_ext;

// Program slots: 0 is the fixed pipeline, 1..5 the programs in this order.
enum ShaderSlotId {
  SHADER_FIXED = 0,
  SHADER_LIT = 1,
  SHADER_ENV = 2,
  SHADER_NORM_LIT = 3,
  SHADER_NORM_ENV = 4,
  SHADER_NORM_SPEC_LIT = 5,
  SHADER_SLOTS = 6,
};

struct ShaderSlot {
  GLhandleARB vertex, fragment, program;
};

struct ShaderSet {
  ShaderSlot slots[SHADER_SLOTS];
  int current;
  int switches;        // program switches, for the render statistics
  GLint envmat[2];     // "envmat" of "env" and "norm_env", looked up once
  int envmat_known;
};
extern ShaderSet shader_set;

struct ShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};
// The five programs of slots 1..5.
extern const ShaderSource SHADER_SOURCES[SHADER_SLOTS - 1];

int shader_init();
// shader_init from another set of five sources (tests build broken ones).
int shader_init_from(const ShaderSource sources[SHADER_SLOTS - 1]);
int shader_build_program(GLhandleARB* vertex, GLhandleARB* fragment, const char* vertex_source,
                         const char* fragment_source, GLhandleARB* program, const char* name);
void shader_use(int slot);
// m: 3 x 3, row-major. Sets "envmat" of "env" and "norm_env"; leaves slot 0 current.
void shader_set_envmat(const float m[9]);
