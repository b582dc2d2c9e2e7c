// Building the program set through the ARB shader objects, and switching between them.
#include <cstring>
#include <vector>

#include "gl/gl.h"
#include "platform/velk.h"

ShaderSet shader_set;

namespace {

// Logs the object's info log under the stage's heading when it says anything.
void log_info(GLhandleARB object, const char* what, const char* name) {
  GLint length = 0;
  gl_ext.GetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
  if (length <= 1) return;
  std::vector<GLcharARB> text(static_cast<size_t>(length) + 1, 0);
  GLsizei written = 0;
  gl_ext.GetInfoLogARB(object, length, &written, text.data());
  text[static_cast<size_t>(written < length ? written : length)] = 0;
  if (text[0]) velk_log("%s for %s:\n%s\n", what, name, text.data());
}

bool status_ok(GLhandleARB object, GLenum status) {
  GLint ok = 0;
  gl_ext.GetObjectParameterivARB(object, status, &ok);
  return ok != 0;
}

bool compile(GLhandleARB shader, const char* what, const char* name) {
  gl_ext.CompileShaderARB(shader);
  log_info(shader, what, name);
  return status_ok(shader, GL_OBJECT_COMPILE_STATUS_ARB);
}

// Everything built so far goes, in every slot: the drawing falls back to the fixed pipeline.
void delete_all() {
  if (shader_set.current) gl_ext.UseProgramObjectARB(0);
  shader_set.current = SHADER_FIXED;
  for (ShaderSlot& s : shader_set.slots) {
    if (s.program) {
      if (s.vertex) gl_ext.DetachObjectARB(s.program, s.vertex);
      if (s.fragment) gl_ext.DetachObjectARB(s.program, s.fragment);
      gl_ext.DeleteObjectARB(s.program);
    }
    if (s.vertex) gl_ext.DeleteObjectARB(s.vertex);
    if (s.fragment) gl_ext.DeleteObjectARB(s.fragment);
    s = ShaderSlot{};
  }
  shader_set.envmat_known = 0;
}

void set_sampler(int slot, const char* name, int unit) {
  GLint where = gl_ext.GetUniformLocationARB(shader_set.slots[slot].program, name);
  if (where != -1) gl_ext.Uniform1iARB(where, unit);
}

}  // namespace

int shader_build_program(GLhandleARB* vertex, GLhandleARB* fragment, const char* vertex_source,
                         const char* fragment_source, GLhandleARB* program, const char* name) {
  *vertex = gl_ext.CreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
  *fragment = gl_ext.CreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
  gl_ext.ShaderSourceARB(*vertex, 1, &vertex_source, nullptr);
  gl_ext.ShaderSourceARB(*fragment, 1, &fragment_source, nullptr);
  *program = 0;
  bool ok = compile(*vertex, "vertex shader status", name) &&
            compile(*fragment, "fragment shader status", name);
  if (ok) {
    *program = gl_ext.CreateProgramObjectARB();
    gl_ext.AttachObjectARB(*program, *vertex);
    gl_ext.AttachObjectARB(*program, *fragment);
    gl_ext.LinkProgramARB(*program);
    log_info(*program, "link status", name);
    ok = status_ok(*program, GL_OBJECT_LINK_STATUS_ARB);
  }
  if (ok) return 1;
  // This program's objects first (the caller's slots may lie outside the set), then the set.
  if (*program) {
    gl_ext.DetachObjectARB(*program, *vertex);
    gl_ext.DetachObjectARB(*program, *fragment);
    gl_ext.DeleteObjectARB(*program);
  }
  gl_ext.DeleteObjectARB(*vertex);
  gl_ext.DeleteObjectARB(*fragment);
  *vertex = *fragment = *program = 0;
  delete_all();
  return 0;
}

int shader_init_from(const ShaderSource sources[SHADER_SLOTS - 1]) {
  delete_all();  // a second build replaces the first
  shader_set = ShaderSet{};
  if (!gl_caps.vertex_shader || !gl_caps.fragment_shader) return 0;
  for (int i = SHADER_LIT; i < SHADER_SLOTS; i++) {
    ShaderSlot& s = shader_set.slots[i];
    const ShaderSource& src = sources[i - 1];
    if (!shader_build_program(&s.vertex, &s.fragment, src.vertex, src.fragment, &s.program, src.name)) {
      gl_caps.vertex_shader = gl_caps.fragment_shader = 0;
      return 0;
    }
  }
  // "tex" stays on unit 0; the normal map is on unit 1 and the specular map on unit 2.
  for (int slot : {SHADER_NORM_LIT, SHADER_NORM_ENV, SHADER_NORM_SPEC_LIT}) {
    shader_use(slot);
    set_sampler(slot, "nmap", 1);
  }
  shader_use(SHADER_NORM_SPEC_LIT);
  set_sampler(SHADER_NORM_SPEC_LIT, "smap", 2);
  shader_use(SHADER_FIXED);
  return 1;
}

int shader_init() { return shader_init_from(SHADER_SOURCES); }

void shader_use(int slot) {
  if (slot < 0 || slot >= SHADER_SLOTS || slot == shader_set.current) return;
  // A slot that holds no program (shaders off or not built) is never made current.
  if (slot != SHADER_FIXED && !shader_set.slots[slot].program) return;
  gl_ext.UseProgramObjectARB(shader_set.slots[slot].program);
  shader_set.current = slot;
  shader_set.switches++;
}

void shader_set_envmat(const float m[9]) {
  static constexpr int ENV_SLOTS[2] = {SHADER_ENV, SHADER_NORM_ENV};
  if (!shader_set.envmat_known) {
    for (int i = 0; i < 2; i++)
      shader_set.envmat[i] = shader_set.slots[ENV_SLOTS[i]].program
                                 ? gl_ext.GetUniformLocationARB(shader_set.slots[ENV_SLOTS[i]].program, "envmat")
                                 : -1;
    shader_set.envmat_known = 1;
  }
  for (int i = 0; i < 2; i++) {
    if (shader_set.envmat[i] == -1) continue;
    shader_use(ENV_SLOTS[i]);
    // Row-major, as the camera keeps its rotation.
    gl_ext.UniformMatrix3fvARB(shader_set.envmat[i], 1, GL_TRUE, m);
  }
  shader_use(SHADER_FIXED);
}
