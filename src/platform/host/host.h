// The host layer: the few calls the platform layer makes on the operating system
// (POSIX here; SDL2 for the window, events, joysticks and audio). Nothing else includes
// system headers of the window system.
//
// Contract for the window part:
// - host_video_open connects to a real display (SDL_VIDEODRIVER, else x11, else wayland;
//   never SDL's offscreen driver). The connection then stays for the rest of the run:
//   taking SDL's video down and up again (the mode list is read before the window opens)
//   can fail to reconnect. host_error tells why the last failing call failed.
// - A HostWindow is created hidden; the platform layer shows and places it. With a pixel
//   request it carries an OpenGL surface asked for exactly as the request says.
// - host_window_poll hands out the window's pending messages one at a time, already
//   reduced to HostEvent; the close button gives one HOST_EVENT_CLOSE.
#pragma once
#include <cstdint>
#include <string>

#include "platform/velk.h"

// Milliseconds of a monotonic clock that starts near the system's start.
int64_t host_time_ms();
void host_sleep_ms(int64_t ms);
void host_yield();
// Shows a modal message box when there is a display, else writes to standard error.
void host_message_box(const char* title, const char* text);

// The per-user data home: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; empty when neither is known.
std::string host_user_data_home();
// The folder holding the running executable (no trailing '/'); empty when unknown.
std::string host_executable_folder();
// Opens a folder in the desktop's file manager: xdg-open started without a shell,
// waited for. 1 when it ran and exited with status 0.
int host_open_in_shell(const char* folder);

bool host_video_open();
const char* host_error();

bool host_desktop_mode(VelkSystemMode* mode);
int host_display_mode_count();
bool host_display_mode(int index, VelkSystemMode* mode);

// popup: no frame (fullscreen); otherwise a framed, sizable window. Client size w x h.
HostWindow* host_window_create(const char* title, int width, int height, bool popup,
                               const VelkPixelRequest* gl);
void host_window_destroy(HostWindow* win);
// The window system's number of the pixel format the window got, 0 when it has none.
int host_window_pixel_format(HostWindow* win);
void host_window_show(HostWindow* win, bool visible);
void host_window_raise(HostWindow* win);
void host_window_minimize(HostWindow* win);
void host_window_set_popup(HostWindow* win, bool popup);
// Moves and sizes the window (client area) and keeps it below other windows' "on top".
void host_window_place(HostWindow* win, int x, int y, int width, int height);
void host_window_position(HostWindow* win, int* x, int* y);
// The window system's own id of the window (the X11 window), 0 on other systems.
unsigned long host_window_system_id(HostWindow* win);
// Whether anything drawn can be seen: shown and not minimised. Reads the window
// system's latest state first.
bool host_window_drawable(HostWindow* win);
// The drawable client-area size in pixels; false when the system reports none.
bool host_window_drawable_size(HostWindow* win, int* width, int* height);
// Switches the display to a mode of that size for this window (true when it took it),
// and back to the desktop mode.
bool host_display_change(HostWindow* win, int width, int height);
void host_display_restore(HostWindow* win);

enum HostEventType {
  HOST_EVENT_SIZE,          // data1 x data2: the new client size
  HOST_EVENT_FOCUS_GAINED,
  HOST_EVENT_FOCUS_LOST,
  HOST_EVENT_CLOSE,         // the user asked to close the window
  HOST_EVENT_REQUEST,       // a host_window_post: data1 request, data2 its word
  HOST_EVENT_INPUT,         // data1 an input code, data2 1 pressed / 0 released
};
struct HostEvent {
  HostEventType type;
  int32_t data1, data2;
  int32_t sec, usec;  // input: when it was received, on velk_time's clock
};
bool host_window_poll(HostWindow* win, HostEvent* event);
// Queues a private request behind the messages already waiting (safe from any thread).
void host_window_post(HostWindow* win, int32_t request, int32_t data);

// Creates the context of the window's pixel format and makes it current in this thread.
HostGlContext* host_gl_create_context(HostWindow* win);
// Releases the context from this thread and deletes it.
void host_gl_delete_context(HostGlContext* context);
// Presents the back buffer; false when the window or the context is no longer current.
bool host_gl_swap(HostWindow* win, HostGlContext* context);
void* host_gl_proc_address(const char* name);

// Input. Scan codes are the PC keyboard's set-1 numbers the game's key codes are made of
// (bit 8 the extended-key bit); the host's own key numbering is mapped onto them.
// The name the system gives the key in the current keyboard layout; "" when it has none
// (always before the video is up). Points at a buffer the next call may reuse.
const char* host_key_name(int scan);
// The pointer relative to the top-left corner of the window's client area, y down.
void host_pointer_position(HostWindow* win, int* x, int* y);
// All keyboards as one: 0x80 for each key held, indexed by (scan & 0x7f) | 0x80 when
// the key is extended.
void host_keyboard_state(uint8_t keys[256]);
// All mice as one: the motion and wheel turns since the last call, and 0x80 for each of
// the left, right and middle buttons held.
void host_mouse_state(int* dx, int* dy, int* wheel, uint8_t buttons[3]);

// Joysticks. host_joysticks_start brings up the system's joystick support once (false,
// see host_error, when it cannot); their state changes only on host_joysticks_update.
struct HostJoystick;
bool host_joysticks_start();
int host_joystick_count();
const char* host_joystick_product(int index);  // "" when unknown
HostJoystick* host_joystick_open(int index);   // null, see host_error, when it cannot
int host_joystick_axis_count(HostJoystick* stick);    // negative on failure
int host_joystick_button_count(HostJoystick* stick);  // negative on failure
void host_joysticks_update();
int host_joystick_axis(HostJoystick* stick, int axis);  // -32768 .. 32767
bool host_joystick_button(HostJoystick* stick, int button);
void host_joystick_close(HostJoystick* stick);
