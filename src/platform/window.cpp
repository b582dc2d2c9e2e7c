/*
 * Opens, switches and closes the game's window and handles the events the host reports for it.
 * velk_window_open creates and shows the native window, then opens input. velk_window_pump drains
 * waiting events into velk_window_proc, which queues input and close requests under queue_mutex
 * and carries out size, focus and mode changes itself. velk_window_set_mode only posts a request,
 * so the switch happens when a later pump reaches it. During such a switch mode_change is 1,
 * written under frame_mutex.
 */
#include "platform/host/host.h"
#include "platform/velk.h"

#include <new>

namespace {

// Private requests carried out by the window's own message handling.
enum WindowRequest { REQUEST_FULLSCREEN = 2, REQUEST_WINDOWED = 3 };

bool options_logged = false;

// The mutex is held for the write alone, not through the switch, so callers set 1 before touching
// the window and 0 once they are done.
void set_mode_change(VelkWindow* win, int value) {
  std::lock_guard lock(win->frame_mutex);
  win->mode_change = value;
}

// Popup style, the chosen mode, placed over the whole display.
void go_fullscreen(VelkWindow* win, int width, int height) {
  if (!(win->flags & VELK_WINDOW_GL)) return;
  win->flags &= ~VELK_WINDOW_FULLSCREEN;
  velk_display_set_mode(win, width, height);
  host_window_set_popup(win->native, true);
  // Placement uses the stored fullscreen size, not the arguments, so those fields must describe
  // the chosen mode by this point.
  host_window_place(win->native, 0, 0, win->fullscreen_width, win->fullscreen_height);
  host_window_show(win->native, true);
  win->flags |= VELK_WINDOW_FULLSCREEN;
}

void go_windowed(VelkWindow* win, int width, int height) {
  win->flags &= ~VELK_WINDOW_FULLSCREEN;
  if (!(win->flags & VELK_WINDOW_GL)) return;
  // The window stays hidden while its style, the display mode and its position change, and is
  // shown again after all three.
  host_window_show(win->native, false);
  host_window_set_popup(win->native, false);
  host_display_restore(win->native);
  // One zero side replaces both: a request for 800x0 takes the desktop's size, not a width of 800.
  if (width == 0 || height == 0) velk_desktop_size(&width, &height);
  host_window_place(win->native, 0, 0, width, height);
  host_window_show(win->native, true);
}

void on_activation(VelkWindow* win, bool active) {
  if (active == bool(win->active)) return;  // only changes count
  win->active = active;
  // Losing the focus leaves the fullscreen flag set, which is how the next gain knows to run
  // go_fullscreen again with the stored size.
  if (!(win->flags & VELK_WINDOW_FULLSCREEN)) return;
  set_mode_change(win, 1);
  if (active) {
    go_fullscreen(win, win->fullscreen_width, win->fullscreen_height);
  } else {
    host_display_restore(win->native);
    host_window_minimize(win->native);
  }
  set_mode_change(win, 0);
}

void on_request(VelkWindow* win, int32_t request, uint32_t word) {
  // Undoes the packing in velk_window_set_mode: 0x04000300 gives width 0x0400 = 1024 and height
  // 0x0300 = 768.
  int width = int(word >> 16), height = int(word & 0xffff);
  switch (request) {
    case REQUEST_FULLSCREEN:
      set_mode_change(win, 1);
      go_fullscreen(win, width, height);
      win->flags |= VELK_WINDOW_FULLSCREEN;
      set_mode_change(win, 0);
      break;
    case REQUEST_WINDOWED:
      set_mode_change(win, 1);
      go_windowed(win, width, height);
      set_mode_change(win, 0);
      break;
    default:
      break;
  }
}

// Makes the native window in this thread, shown and in front. 0 on failure.
int window_create(VelkWindow* win, const VelkPixelRequest* gl_request) {
  win->window_thread = std::this_thread::get_id();
  bool fullscreen = win->flags & VELK_WINDOW_FULLSCREEN;
  int width = win->width, height = win->height;
  if (width == 0 || height == 0) velk_desktop_size(&width, &height);

  velk_log("Creating window\n");
  win->native = host_window_create(win->title.c_str(), width, height, fullscreen, gl_request);
  if (!win->native) {
    velk_log("%s\n", host_error());
    velk_error("Can't create window!\n");
    return 0;
  }
  if (fullscreen) {
    // go_fullscreen sets the flag again once it has finished. It receives the size as requested,
    // zeros included, whereas the creation above put the desktop's size in place of zeros.
    win->flags &= ~VELK_WINDOW_FULLSCREEN;
    go_fullscreen(win, win->width, win->height);
  } else {
    host_window_show(win->native, true);
  }
  host_window_raise(win->native);
  return 1;
}

void window_destroy(VelkWindow* win) {
  velk_input_close(win);
  if (!win->native) return;
  velk_log("Destroying window\n");
  // The display is restored first because the call needs the native handle, which is gone after
  // the next step.
  if (win->flags & VELK_WINDOW_FULLSCREEN) host_display_restore(win->native);
  host_window_destroy(win->native);
  win->native = nullptr;
  velk_log("Window shutdown complete\n");
}

}  // namespace

VelkWindow* velk_window_open(const char* title, int width, int height, unsigned flags,
                             const VelkPixelRequest* gl_request) {
  if (!host_video_open()) {
    velk_log("Can't open a display: %s\n", host_error());
    return nullptr;
  }
  velk_display_modes();
  if (!options_logged) {
    options_logged = true;
    // SDL keeps a window, its messages and its swaps on one thread, so a window thread
    // would have nothing to do: the option is read and reported, the window stays here.
    int threaded = velk_option_bool("threaded", 0);
    velk_log("Options:\n");
    velk_log("%10s [%s]\n", "threaded:", threaded ? "on" : "off");
  }
  auto* win = new (std::nothrow) VelkWindow{};
  if (!win) return nullptr;
  // Timer resolution: the monotonic clock already counts milliseconds exactly.
  win->width = width;
  win->height = height;
  win->bits_per_pixel = int32_t(flags & 0xff);
  win->title = title ? title : "";
  win->flags = VELK_WINDOW_GL | ((flags & VELK_OPEN_FULLSCREEN) ? VELK_WINDOW_FULLSCREEN : 0);
  win->open_thread = std::this_thread::get_id();
  // On failure native is null, so window_destroy closes the input and returns before it reaches
  // the host calls.
  if (!window_create(win, gl_request)) {
    window_destroy(win);
    delete win;
    return nullptr;
  }
  velk_input_open(win);
  return win;
}

void velk_window_close(VelkWindow* win) {
  if (!win) return;
  // From here on velk_window_proc drops every event, so nothing more is queued or switched while
  // the window goes away.
  win->close_flag = 1;
  {
    // A fatal path may close the window in the middle of a frame.
    std::lock_guard lock(win->frame_mutex);
    // Gives back one hold for each open frame level. The guard's own hold is released at the end
    // of the block, before the window and its mutex are deleted.
    for (; win->frame_depth > 0; win->frame_depth--) win->frame_mutex.unlock();
  }
  window_destroy(win);
  delete win;
}

int velk_window_set_mode(VelkWindow* win, int width, int height, unsigned flags) {
  // Both sides share one 32-bit word, 16 bits each: 1024x768 becomes 0x04000300. A side above
  // 65535 would lose its upper bits.
  uint32_t word = (uint32_t(width) << 16) | (uint32_t(height) & 0xffff);
  host_window_post(win->native, (flags & VELK_OPEN_FULLSCREEN) ? REQUEST_FULLSCREEN : REQUEST_WINDOWED,
                   int32_t(word));
  return 1;
}

HostWindow* velk_window_native_handle(VelkWindow* win) { return win->native; }

void velk_window_pump(VelkWindow* win) {
  if (!win || !win->native) return;
  HostEvent event;
  while (host_window_poll(win->native, &event)) velk_window_proc(win, event);
}

void velk_window_proc(VelkWindow* win, const HostEvent& event) {
  if (win->close_flag) return;
  switch (event.type) {
    case HOST_EVENT_SIZE:
      if (win->gl) {
        std::lock_guard lock(win->frame_mutex);
        win->width = event.data1;
        win->height = event.data2;
      }
      velk_log("WM_SIZE message %dx%d\n", win->width, win->height);
      break;
    case HOST_EVENT_FOCUS_GAINED:
    case HOST_EVENT_FOCUS_LOST:
      on_activation(win, event.type == HOST_EVENT_FOCUS_GAINED);
      break;
    case HOST_EVENT_CLOSE: {
      // The game decides what closing means; the window stays open.
      std::lock_guard lock(win->queue_mutex);
      velk_queue_push_now(&win->queue, VELK_CODE_CLOSE, 1);
      break;
    }
    case HOST_EVENT_REQUEST:
      on_request(win, event.data1, uint32_t(event.data2));
      break;
    case HOST_EVENT_INPUT: {
      std::lock_guard lock(win->queue_mutex);
      velk_queue_insert(&win->queue, event.data1, event.data2, event.sec, event.usec);
      break;
    }
  }
}
