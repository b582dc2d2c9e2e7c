// Joysticks through SDL's joystick API, read by state: the game polls them itself, so
// SDL's joystick events are switched off.
#include "platform/host/host.h"
#include "platform/host/host_sdl.h"

#include <new>

// Owns the opened SDL joystick: host_joystick_close closes it and frees the record, so the pointer
// must not be used afterwards.
struct HostJoystick {
  SDL_Joystick* sdl;
};

namespace {
bool joysticks_up = false;
}

bool host_joysticks_start() {
  // The flag is set only after SDL has started, so a failed start is tried again on the next call.
  if (joysticks_up) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  SDL_JoystickEventState(SDL_IGNORE);
  joysticks_up = true;
  return true;
}

int host_joystick_count() {
  if (!joysticks_up) return 0;
  int n = SDL_NumJoysticks();
  // SDL gives a negative number on failure, which callers see as no joysticks.
  return n > 0 ? n : 0;
}

const char* host_joystick_product(int index) {
  const char* name = SDL_JoystickNameForIndex(index);
  return name ? name : "";
}

HostJoystick* host_joystick_open(int index) {
  SDL_Joystick* sdl = SDL_JoystickOpen(index);
  if (!sdl) return nullptr;
  auto* stick = new (std::nothrow) HostJoystick{sdl};
  if (!stick) {
    // No record holds the SDL joystick yet, so it is closed here; the error text is set last, for
    // host_error to find.
    SDL_JoystickClose(sdl);
    SDL_SetError("out of memory");
  }
  return stick;
}

int host_joystick_axis_count(HostJoystick* stick) { return SDL_JoystickNumAxes(stick->sdl); }
int host_joystick_button_count(HostJoystick* stick) { return SDL_JoystickNumButtons(stick->sdl); }
void host_joysticks_update() {
  if (joysticks_up) SDL_JoystickUpdate();
}
// SDL also returns 0 on failure, which looks the same as a centred axis.
int host_joystick_axis(HostJoystick* stick, int axis) { return SDL_JoystickGetAxis(stick->sdl, axis); }
bool host_joystick_button(HostJoystick* stick, int button) { return SDL_JoystickGetButton(stick->sdl, button) != 0; }

void host_joystick_close(HostJoystick* stick) {
  if (!stick) return;
  SDL_JoystickClose(stick->sdl);
  delete stick;
}
