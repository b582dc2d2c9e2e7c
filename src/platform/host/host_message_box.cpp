#include "platform/host/host.h"
#include "platform/host/host_sdl.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

// A box only when someone can answer it: no display, or tests that must never block,
// get standard error.
void host_message_box(const char* title, const char* text) {
  bool display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  if (display && !std::getenv("DORVANE_NO_MESSAGE_BOX") &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0)
    return;
  std::fprintf(stderr, "%s: %s\n", title, text);
  std::fflush(stderr);
}
