#include "platform/host/host.h"
#include "platform/host/host_sdl.h"

void host_gl_set_attributes(const VelkPixelRequest& r) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r.red_bits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, r.green_bits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, r.blue_bits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, r.alpha_bits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, r.depth_bits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, r.stencil_bits);
  // The accumulation bits are spread over its colour channels the way the colour bits are.
  int accum = r.accum_bits / 4;
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, r.double_buffer);
  // The game draws with the fixed-function pipeline: never a core profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

HostGlContext* host_gl_create_context(HostWindow* win) {
  return reinterpret_cast<HostGlContext*>(SDL_GL_CreateContext(win->sdl));
}

void host_gl_delete_context(HostGlContext* context) {
  auto ctx = reinterpret_cast<SDL_GLContext>(context);
  if (SDL_GL_GetCurrentContext() == ctx) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  SDL_GL_DeleteContext(ctx);
}

bool host_gl_swap(HostWindow* win, HostGlContext* context) {
  // SDL's swap reports nothing; what can be told is whether the pair is still current.
  if (!win || !win->sdl || !context) return false;
  if (SDL_GL_GetCurrentContext() != reinterpret_cast<SDL_GLContext>(context)) return false;
  if (SDL_GL_GetCurrentWindow() != win->sdl) return false;
  SDL_GL_SwapWindow(win->sdl);
  return true;
}

void* host_gl_proc_address(const char* name) { return SDL_GL_GetProcAddress(name); }
