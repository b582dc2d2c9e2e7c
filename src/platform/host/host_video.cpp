#include "platform/host/host.h"
#include "platform/host/host_sdl.h"

#include <cstdlib>
#include <string>

namespace {

bool video_up = false;
std::string video_error;
Uint32 request_event = 0;

// SDL settings that must be in place before the video subsystem starts.
void set_hints() {
  // SIGINT and SIGTERM end the game through its own shutdown, not as an SDL_QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The platform layer decides what losing focus does to a fullscreen window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The close button is reported once, as the window's own close event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

bool init_with(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (!video_error.empty()) video_error += "; ";
  if (driver) video_error += std::string(driver) + ": ";
  video_error += SDL_GetError();
  return false;
}

void to_system_mode(const SDL_DisplayMode& in, VelkSystemMode* out) {
  out->width = in.w;
  out->height = in.h;
  out->bits_per_pixel = int(SDL_BITSPERPIXEL(in.format));
  out->refresh_hz = in.refresh_rate;
}

}  // namespace

Uint32 host_request_event_type() { return request_event; }

bool host_video_open() {
  if (video_up) return true;
  set_hints();
  video_error.clear();
  // Without a named driver only a real display will do: SDL would otherwise fall back
  // to its offscreen driver and the game would run where nobody can see it.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  bool ok;
  if (named && *named) {
    ok = init_with(nullptr);
  } else {
    ok = init_with("x11");
    // A busy X server now and then refuses the first connection (seen with many test
    // programs starting at once): a display that is there gets a second chance.
    for (int i = 0; !ok && std::getenv("DISPLAY") && i < 10; i++) {
      SDL_Delay(100);
      video_error.clear();
      ok = init_with("x11");
    }
    // Wayland's client library complains on standard error when there is no compositor.
    if (!ok && std::getenv("WAYLAND_DISPLAY")) ok = init_with("wayland");
    if (!ok && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      video_error += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  if (!ok) {
    SDL_SetError("%s", video_error.c_str());
    return false;
  }
  if (!request_event) {
    request_event = SDL_RegisterEvents(1);
    if (request_event == Uint32(-1)) request_event = 0;
  }
  video_up = true;
  return true;
}

const char* host_error() { return SDL_GetError(); }

bool host_desktop_mode(VelkSystemMode* mode) {
  SDL_DisplayMode m;
  if (!video_up || SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
  to_system_mode(m, mode);
  return true;
}

int host_display_mode_count() {
  if (!video_up) return 0;
  int n = SDL_GetNumDisplayModes(0);
  return n > 0 ? n : 0;
}

bool host_display_mode(int index, VelkSystemMode* mode) {
  SDL_DisplayMode m;
  if (!video_up || SDL_GetDisplayMode(0, index, &m) != 0) return false;
  to_system_mode(m, mode);
  return true;
}

bool host_display_change(HostWindow* win, int width, int height) {
  SDL_DisplayMode want{};
  want.w = width;
  want.h = height;
  SDL_DisplayMode got;
  int display = SDL_GetWindowDisplayIndex(win->sdl);
  if (display < 0 || !SDL_GetClosestDisplayMode(display, &want, &got)) return false;
  if (SDL_SetWindowDisplayMode(win->sdl, &got) != 0) return false;
  return SDL_SetWindowFullscreen(win->sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

void host_display_restore(HostWindow* win) {
  if (SDL_GetWindowFlags(win->sdl) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(win->sdl, 0);
}
