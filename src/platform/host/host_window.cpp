/*
 * Creates and controls the SDL window behind a HostWindow and turns SDL's event queue into
 * HostEvents. Polling takes events from SDL until one yields something for this window; key, text
 * and button events pass through host_input_translate, whose results wait in the window record
 * when there are several. Requests travel through the same SDL queue, under the event type that
 * host_video_open registers, so video must be open before one can be posted. Wheel turns yield no
 * HostEvent and are added to the total that host_mouse_state hands out.
 */
#include "platform/host/host.h"
#include "platform/host/host_sdl.h"

#include <SDL_syswm.h>

#include <new>

void host_gl_set_attributes(const VelkPixelRequest& request);  // host_gl.cpp

HostWindow* host_window_create(const char* title, int width, int height, bool popup,
                               const VelkPixelRequest* gl) {
  Uint32 flags = SDL_WINDOW_HIDDEN | (popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
  if (gl) {
    // The pixel format is fixed when the window is made, so the request goes first.
    host_gl_set_attributes(*gl);
    flags |= SDL_WINDOW_OPENGL;
  }
  // The empty braces zero the record: no key counts as pressed and no input is pending.
  auto* win = new (std::nothrow) HostWindow{};
  if (!win) return nullptr;
  win->sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!win->sdl) {
    delete win;
    return nullptr;
  }
  win->id = SDL_GetWindowID(win->sdl);
  SDL_StartTextInput();  // characters come as text events
  return win;
}

void host_window_destroy(HostWindow* win) {
  if (!win) return;
  SDL_DestroyWindow(win->sdl);
  delete win;
}

int host_window_pixel_format(HostWindow* win) { return int(SDL_GetWindowPixelFormat(win->sdl)); }

void host_window_show(HostWindow* win, bool visible) {
  if (visible)
    SDL_ShowWindow(win->sdl);
  else
    SDL_HideWindow(win->sdl);
}

void host_window_raise(HostWindow* win) { SDL_RaiseWindow(win->sdl); }
void host_window_minimize(HostWindow* win) { SDL_MinimizeWindow(win->sdl); }

void host_window_set_popup(HostWindow* win, bool popup) {
  // The frame and the sizing border change together, matching the flags host_window_create picks
  // for the same popup value.
  SDL_SetWindowBordered(win->sdl, popup ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(win->sdl, popup ? SDL_FALSE : SDL_TRUE);
}

void host_window_place(HostWindow* win, int x, int y, int width, int height) {
  if (SDL_GetWindowFlags(win->sdl) & SDL_WINDOW_FULLSCREEN) return;  // SDL places those itself
  SDL_SetWindowAlwaysOnTop(win->sdl, SDL_FALSE);
  SDL_SetWindowPosition(win->sdl, x, y);
  SDL_SetWindowSize(win->sdl, width, height);
}

void host_window_position(HostWindow* win, int* x, int* y) { SDL_GetWindowPosition(win->sdl, x, y); }

unsigned long host_window_system_id(HostWindow* win) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win->sdl, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}

bool host_window_drawable(HostWindow* win) {
  SDL_PumpEvents();  // the shown and minimised flags follow the window system's messages
  Uint32 flags = SDL_GetWindowFlags(win->sdl);
  return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

bool host_window_drawable_size(HostWindow* win, int* width, int* height) {
  SDL_GL_GetDrawableSize(win->sdl, width, height);
  return *width > 0 && *height > 0;
}

namespace {

// The window an input event went to; 0 when SDL knew of no focus.
bool input_for(const HostWindow* win, const SDL_Event& e) {
  Uint32 id;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      id = e.key.windowID;
      break;
    case SDL_TEXTINPUT:
      id = e.text.windowID;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      id = e.button.windowID;
      break;
    default:
      // Wheel, window and request events are not translated here; host_window_poll goes on to
      // check them itself.
      return false;
  }
  return id == win->id || id == 0;
}

}  // namespace

bool host_window_poll(HostWindow* win, HostEvent* event) {
  // What is left of the last translated event goes out before SDL is asked again. This keeps the
  // input in order, and the translation below can then overwrite the pending array without losing
  // any.
  if (win->pending_next < win->pending_count) {
    *event = win->pending[win->pending_next++];
    return true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (input_for(win, e)) {
      // Stamped on reception: SDL's own stamps are the time of the same pump.
      int64_t ms = host_time_ms();
      // Splits milliseconds into seconds and microseconds: 12345 ms becomes 12 and 345000.
      int n = host_input_translate(&win->input, e, int(ms / 1000), int(ms % 1000) * 1000, win->pending);
      // An event that translates to nothing, such as an Alt key, does not end the poll; the next
      // one is tried.
      if (n == 0) continue;
      win->pending_count = n;
      // Entry 0 is returned now, so the next call starts at 1: a text event of three characters
      // takes three calls.
      win->pending_next = 1;
      *event = win->pending[0];
      return true;
    }
    // A flipped direction means SDL's sign is reversed, so it is negated back: a y of -1 then
    // counts as 1 turn. The window is not checked here.
    if (e.type == SDL_MOUSEWHEEL) host_mouse_wheel_add(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == win->id) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          *event = {HOST_EVENT_SIZE, e.window.data1, e.window.data2, 0, 0};
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          *event = {HOST_EVENT_FOCUS_GAINED, 0, 0, 0, 0};
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          *event = {HOST_EVENT_FOCUS_LOST, 0, 0, 0, 0};
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          *event = {HOST_EVENT_CLOSE, 0, 0, 0, 0};
          return true;
        default:
          break;
      }
    } else if (e.type == host_request_event_type() && e.type != 0 && e.user.windowID == win->id) {
      *event = {HOST_EVENT_REQUEST, e.user.code, static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data1)), 0, 0};
      return true;
    }
    // SDL_QUIT follows the close event of the last window: the close was reported already.
  }
  // False means that SDL's queue is empty, not that an error occurred.
  return false;
}

void host_window_post(HostWindow* win, int32_t request, int32_t data) {
  SDL_Event e{};
  e.type = host_request_event_type();
  // The type is 0 until registration succeeds, and the request is then dropped silently.
  if (!e.type) return;
  e.user.windowID = win->id;
  e.user.code = request;
  // The number itself is stored in the pointer field and cast back by host_window_poll, so there
  // is no memory to free.
  e.user.data1 = reinterpret_cast<void*>(intptr_t(data));
  SDL_PushEvent(&e);
}
