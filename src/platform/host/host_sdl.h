// What the SDL-based host files share: the window record behind HostWindow.
#pragma once
#include <SDL.h>

struct HostWindow {
  SDL_Window* sdl;
  Uint32 id;
};

// The SDL event type of host_window_post's requests (registered on the first video open).
Uint32 host_request_event_type();
