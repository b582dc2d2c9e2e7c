// What the SDL-based host files share: the window record behind HostWindow.
#pragma once
#include <SDL.h>

// What the keyboard translation remembers between events: the modifiers as of the last
// key event (text events carry none), and which keys it reported pressed.
struct HostInputState {
  Uint16 mod;
  Uint8 down[SDL_NUM_SCANCODES / 8];
};

// One SDL event gives at most this many input events (a text event's characters).
constexpr int HOST_INPUT_MAX = 32;

struct HostWindow {
  SDL_Window* sdl;
  Uint32 id;
  HostInputState input;
  HostEvent pending[HOST_INPUT_MAX];  // translated input not yet handed out
  int pending_count, pending_next;
};

// The game's input events for one SDL event received at (sec, usec), in order, into out;
// returns how many. Keys pressed while Alt is held (without Ctrl or AltGr) and the Alt
// keys themselves give none (a key reported pressed is still reported released);
// characters above 0xff are dropped.
int host_input_translate(HostInputState* state, const SDL_Event& event, int sec, int usec,
                         HostEvent out[HOST_INPUT_MAX]);
// The scan code of an SDL key, -1 for keys the game has no number for.
int host_scan_code(SDL_Scancode key);
// Adds up the wheel turns the pump sees (host_mouse_state hands them out).
void host_mouse_wheel_add(int turns);

// The SDL event type of host_window_post's requests (registered on the first video open).
Uint32 host_request_event_type();
