// The platform layer VELK: log file, error texts, message boxes, run-time options and
// the clock. Everything above it calls these instead of the host system.
//
// Contract:
// - velk_log(format, ...) writes one "[h:mm:ss.cc] "-prefixed entry and flushes it. The
//   first call opens the log: VELK_LOGFILE names it (">>" appends, ">" or nothing
//   rewrites); a first message whose formatted text starts "VELK_LOGFILE=" names it
//   when the variable is not set and is not itself written (velk_log("VELK_LOGFILE=%s",
//   path): a path is never a format). Without a path there is no log. velk_log(nullptr)
//   closes it for good. Safe from any thread; entries never mix.
// - velk_error(text) logs "Error: %s\n" and keeps text as the last error.
// - velk_message_box shows a modal box (or writes to standard error when no box can be
//   shown, or DORVANE_NO_MESSAGE_BOX is set) and returns when answered.
// - velk_option_bool / velk_option_int read "[name:value]" entries of VELK_OPTIONS.
// - velk_time: milliseconds since the system started, as seconds and microseconds
//   (always a multiple of 1000). velk_sleep waits at least the given duration.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

int velk_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void velk_log_close();
void velk_error(const char* text);
const char* velk_last_error();
void velk_message_box(const char* title, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

int velk_option_bool(const char* name, int default_value);
int velk_option_int(const char* name, int default_value);

int velk_time(int* sec, int* usec);
void velk_sleep(int sec, int usec);
// True when time a is not later than time b.
inline bool velk_time_not_later(int a_sec, int a_usec, int b_sec, int b_usec) {
  return a_sec < b_sec || (a_sec == b_sec && a_usec <= b_usec);
}

// Closes audio and the window when they are open: the fatal paths call it before
// their message box.
void velk_close_devices();

// ---------------------------------------------------------------------------------------
// The window, its OpenGL context, the frame lock, display modes and the event ring.
//
// Contract:
// - velk_gl_open opens the one game window with a double-buffered RGBA compatibility
//   context made current in the calling thread; NULL (after logging why) when it cannot.
//   velk_gl_close (and velk_close_devices) closes it; both accept NULL.
// - Frames: velk_gl_begin_frame returns NULL when nothing can be drawn (hidden, minimised,
//   mode change) without holding anything; otherwise the frame mutex is held until
//   velk_gl_end_frame, which presents and returns 1, or 0 when the window or its context
//   is gone. Size changes and mode switches take the frame mutex, so they never land in
//   the middle of a frame.
// - The window's own messages (size, focus, close button, mode requests) are handled when
//   the event calls pump; velk_window_set_mode is carried out at the next pump.
// - The event ring holds 256 events in time order (equal times keep arrival order); a
//   full ring drops the new event. The close button queues VELK_CODE_CLOSE once.
// - Display modes are listed once per run (desktop first); VELK_OPEN_FULLSCREEN picks the
//   smallest listed mode holding the asked size, else the desktop size.
// Everything here runs on the thread that opened the window (no window thread: SDL wants
// windows, events and swaps on one thread).

constexpr unsigned VELK_OPEN_FULLSCREEN = 0x200;  // opening / set-mode flag
constexpr int VELK_WINDOW_GL = 2;                 // VelkWindow::flags
constexpr int VELK_WINDOW_THREADED = 4;
constexpr int VELK_WINDOW_FULLSCREEN = 8;
constexpr int32_t VELK_CODE_CLOSE = 0xdead;
constexpr int VELK_QUEUE_SIZE = 256;

struct VelkFrame {
  int32_t width, height;
};

struct VelkDisplayMode {
  int32_t width, height, bits_per_pixel;
};

struct VelkEventQueue {
  int32_t head;
  int32_t count;
  uint32_t codes[VELK_QUEUE_SIZE];  // bit 31 set for a release
  int32_t seconds[VELK_QUEUE_SIZE];
  int32_t microseconds[VELK_QUEUE_SIZE];
};

// What velk_gl_open asks the window system for.
struct VelkPixelRequest {
  int colour_bits;  // the opening depth, 32 asked as 24
  int red_bits, green_bits, blue_bits;
  int alpha_bits, depth_bits, stencil_bits, accum_bits;
  int double_buffer;
};

struct HostWindow;
struct HostGlContext;
struct VelkDevice;

struct VelkGlData {
  VelkPixelRequest request;
  int pixel_format;
  HostGlContext* context;
};

struct VelkWindow {
  HostWindow* native;
  VelkFrame frame;
  int32_t width, height;  // asked at opening, then the size messages' client size
  int32_t bits_per_pixel;
  int32_t fullscreen_width, fullscreen_height;  // 0 until a fullscreen mode is chosen
  std::string title;
  std::thread::id open_thread, window_thread;
  std::recursive_mutex frame_mutex;
  int frame_depth;  // frames begun and not yet ended (guarded by frame_mutex)
  std::mutex queue_mutex;
  VelkEventQueue queue;
  std::atomic<int> close_flag;
  std::atomic<int> mode_change;
  std::atomic<int> flags;
  int active;  // the window has the keyboard focus
  VelkGlData* gl;
  VelkDevice* devices;      // newest first
  const char** axis_names;  // null-ended; null until input is set up
};

VelkWindow* velk_gl_open(const char* title, int width, int height, unsigned flags, int alpha_bits,
                         int depth_bits, int stencil_bits, int accum_bits);
void velk_gl_close(VelkWindow* win);
VelkFrame* velk_gl_begin_frame(VelkWindow* win);
int velk_gl_end_frame(VelkWindow* win);
// The OpenGL entry point of that name in the current context, or null.
void* velk_gl_proc_address(const char* name);
// The request velk_gl_open makes for these opening flags and bit counts.
VelkPixelRequest velk_gl_pixel_request(unsigned flags, int alpha_bits, int depth_bits, int stencil_bits,
                                       int accum_bits);
// The window velk_gl_open opened and velk_gl_close has not closed yet, or null.
VelkWindow* velk_gl_window();

VelkWindow* velk_window_open(const char* title, int width, int height, unsigned flags,
                             const VelkPixelRequest* gl_request);
void velk_window_close(VelkWindow* win);
int velk_window_set_mode(VelkWindow* win, int width, int height, unsigned flags);
HostWindow* velk_window_native_handle(VelkWindow* win);
// Dispatches every pending window-system message of the window to its handling.
void velk_window_pump(VelkWindow* win);

// A window-system message as the host layer reports it (see host.h).
struct HostEvent;
void velk_window_proc(VelkWindow* win, const HostEvent& event);

// The mode list ended by a row of zeros, built on the first call; null without memory.
const VelkDisplayMode* velk_display_modes();
// 1 with the desktop size, or 0 with 640 x 480 when it cannot be read.
int velk_desktop_size(int* width, int* height);
// Chooses the fullscreen mode for (width, height), stores it as the window's fullscreen
// size and sets the display to it (or back to the desktop mode). 1 when the display took it.
int velk_display_set_mode(VelkWindow* win, int width, int height);

// One mode as the window system enumerates it.
struct VelkSystemMode {
  int width, height, bits_per_pixel, refresh_hz;
};
// Builds the mode list (with its zero row) from the desktop mode (null when unknown) and
// the enumerated modes, logging what it finds.
void velk_display_modes_build(const VelkSystemMode* desktop, const VelkSystemMode* modes, int count,
                              VelkDisplayMode* out, int out_capacity);
struct VelkModeChoice {
  int width, height;
  bool change;  // false: the choice is the desktop size, so the desktop mode is restored
};
VelkModeChoice velk_display_choose(const VelkDisplayMode* modes, int width, int height, bool have_desktop,
                                   int desktop_width, int desktop_height);

// Events. Each call pumps the window first.
int velk_event_get_before(VelkWindow* win, int* code, int* pressed, int sec, int usec);
int velk_event_get_timed(VelkWindow* win, int* code, int* pressed, int* sec, int* usec);
int velk_event_get(VelkWindow* win, int* code, int* pressed);

// The ring itself; the caller holds the window's queue mutex.
void velk_queue_insert(VelkEventQueue* queue, int32_t code, int pressed, int sec, int usec);
void velk_queue_push_now(VelkEventQueue* queue, int32_t code, int pressed);
int velk_queue_pop(VelkEventQueue* queue, int* code, int* pressed, int* sec, int* usec);
int velk_queue_pop_before(VelkEventQueue* queue, int* code, int* pressed, int sec, int usec);

// ---------------------------------------------------------------------------------------
// Input: codes, names, aliases, devices and axes.
//
// Contract:
// - Codes: 0..255 typed characters (press only); 0x1000 + scan code (0..0x1ff, bit 8 the
//   extended-key bit) physical keys; 0x2000..0x2002 the left, middle and right mouse
//   button; 0xdead the close request (press only); device id + index a device button.
// - Names are interned (velk_intern): the stored copy lives for the run, so names can be
//   kept and compared by pointer. Look-ups fail with 0 / null and no message.
// - velk_key_names_build fills the system key-name table from the host's names; window
//   opening calls it (the host knows the keyboard only once its video is up), and the
//   first look-up builds it when nothing has.
// - Aliases are one process-wide list; the first alias of a name wins.
// - Devices belong to their window (velk_devices_close at window closing). Every device
//   operation runs on the thread that reads events; button changes enter the window's
//   ring under its queue mutex.
// - An axis handle opens its device on the first handle and closes it with the last;
//   velk_axis_close accepts null. A handle must not outlive its window.

constexpr int32_t VELK_CODE_KEY = 0x1000;
constexpr int32_t VELK_CODE_MOUSE_LEFT = 0x2000;
constexpr int32_t VELK_CODE_MOUSE_MIDDLE = 0x2001;
constexpr int32_t VELK_CODE_MOUSE_RIGHT = 0x2002;
constexpr int VELK_SCAN_CODES = 0x200;

// The six operations of a device kind, in this order.
struct VelkDeviceOps {
  int (*enable_buttons)(VelkDevice* device);  // the result becomes the poll flag
  int (*open)(VelkDevice* device);            // non-zero on success
  void (*close)(VelkDevice* device);
  int32_t (*read_axis)(VelkDevice* device, int axis);
  void (*poll)(VelkDevice* device);  // feeds button changes into the window's ring
  void (*destroy)(VelkDevice* device);
};

// Device kinds derive their own record from this one; destroy frees it.
struct VelkDevice {
  VelkDevice* next;
  VelkWindow* window;
  const char* name;  // interned; no blanks, no dots, unique on the window's list
  int32_t id;        // high 16 bits 0x0001..0x7fff, low 16 bits 0
  int32_t open_count;
  int32_t poll;
  int32_t button_count, axis_count;
  const VelkDeviceOps* ops;
};

struct VelkAxis {
  VelkDevice* device;
  int index;
};

const char* velk_intern(const char* text);
int velk_name_compare(const char* a, const char* b);

// Fills the 512 system key names from name_of(scan code) (null or "" where the system
// has none). Null name_of uses the host's names.
void velk_key_names_build(const char* (*name_of)(int scan));
int velk_key_from_name(int* code, const char* name);
int velk_code_from_name(VelkWindow* win, int* code, const char* name);
const char* velk_name_from_code(VelkWindow* win, int code);
const char* velk_button_name(const VelkDevice* device, int code);

int velk_alias_add(const char* name, const char* value);
const char* velk_alias_lookup(const char* name);

int32_t velk_device_make_id(VelkWindow* win, const char* name);
void velk_device_add(VelkWindow* win, VelkDevice* device);
// The device of exactly that name on the window's list, or null.
VelkDevice* velk_device_find(VelkWindow* win, const char* name);
void velk_devices_poll(VelkDevice* first);
void velk_devices_close(VelkWindow* win);
void cursor_device_add(VelkWindow* win);

VelkAxis* velk_axis_open(VelkWindow* win, const char* name);
int velk_axis_read(const VelkAxis* axis);
void velk_axis_close(VelkAxis* axis);
const char* const* velk_axis_names(VelkWindow* win);

// The system's joysticks (and, with "dinputsticksonly" no, one keyboard and one mouse)
// as devices of the window; their absolute axes' names are appended to axis_names (a
// GrowArray of const char*, may be null). 1 when the roll call was made.
struct GrowArray;
int dinput_roll_call(VelkWindow* win, GrowArray* axis_names);
// The device name for a system instance name: blanks and dots removed, then "#2", "#3"
// ... appended until no device on the window's list has it. Interned.
const char* dinput_device_name(VelkWindow* win, const char* instance_name);
// Sets up a newly created window's input: key names, roll call, the "cursor" device, the
// axis-name list and the cursor button aliases. Window closing undoes it.
void velk_input_open(VelkWindow* win);
void velk_input_close(VelkWindow* win);
