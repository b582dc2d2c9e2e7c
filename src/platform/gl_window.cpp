/*
 * Opens and closes the window with its OpenGL context and brackets the drawing of frames.
 * velk_gl_open builds in steps (window, VelkGlData, pixel format, context), and velk_gl_close
 * undoes whatever part of that exists, which also makes it the clean-up for a failed open. A
 * successful velk_gl_begin_frame keeps frame_mutex locked until velk_gl_end_frame, so the two must
 * be paired on one thread.
 */
#include "platform/host/host.h"
#include "platform/velk.h"

#include <new>

namespace {

VelkWindow* open_gl_window = nullptr;  // for the fatal paths' velk_close_devices

}  // namespace

VelkPixelRequest velk_gl_pixel_request(unsigned flags, int alpha_bits, int depth_bits, int stencil_bits,
                                       int accum_bits) {
  VelkPixelRequest r{};
  r.colour_bits = int(flags & 0xff);
  // A request for 32 thus becomes 24 and gives 8 bits per colour; 16 gives 5, 6 and 5.
  if (r.colour_bits == 32) r.colour_bits = 24;  // the alpha bits are asked separately
  switch (r.colour_bits) {
    case 16:
      r.red_bits = 5, r.green_bits = 6, r.blue_bits = 5;
      break;
    case 15:
      r.red_bits = r.green_bits = r.blue_bits = 5;
      break;
    default:
      r.red_bits = r.green_bits = r.blue_bits = r.colour_bits / 3;
      break;
  }
  r.alpha_bits = alpha_bits;
  r.depth_bits = depth_bits;
  r.stencil_bits = stencil_bits;
  r.accum_bits = accum_bits;
  r.double_buffer = 1;
  return r;
}

VelkWindow* velk_gl_open(const char* title, int width, int height, unsigned flags, int alpha_bits,
                         int depth_bits, int stencil_bits, int accum_bits) {
  VelkPixelRequest request = velk_gl_pixel_request(flags, alpha_bits, depth_bits, stencil_bits, accum_bits);
  VelkWindow* win = velk_window_open(title, width, height, flags, &request);
  if (!win) return nullptr;
  auto* gl = new (std::nothrow) VelkGlData{};
  if (!gl) {
    // win->gl is not set yet, so there is only the window to close.
    velk_window_close(win);
    return nullptr;
  }
  gl->request = request;
  win->gl = gl;

  // The window system chose the format when it made the window for this request.
  velk_log("Choosing pixel format\n");
  gl->pixel_format = host_window_pixel_format(win->native);
  if (!gl->pixel_format) {
    velk_log("No suitable pixel formats found\n");
    velk_gl_close(win);
    return nullptr;
  }
  velk_log("Setting pixel format %d\n", gl->pixel_format);
  velk_log("Creating OpenGL context\n");
  gl->context = host_gl_create_context(win->native);
  if (!gl->context) {
    velk_log("Couldn't create OpenGL context\n");
    velk_gl_close(win);
    return nullptr;
  }
  // Set last, so a window whose opening failed is not seen by velk_close_devices.
  open_gl_window = win;
  return win;
}

void velk_gl_close(VelkWindow* win) {
  if (!win) return;
  if (win == open_gl_window) open_gl_window = nullptr;
  if (VelkGlData* gl = win->gl) {
    if (gl->context) {
      velk_log("Deleting OpenGL context\n");
      // The context goes before the window it was created for.
      host_gl_delete_context(gl->context);
    }
    delete gl;
    win->gl = nullptr;
  }
  velk_window_close(win);
}

VelkWindow* velk_gl_window() { return open_gl_window; }

VelkFrame* velk_gl_begin_frame(VelkWindow* win) {
  if (!win || !win->gl || !win->native || !host_window_drawable(win->native)) return nullptr;
  win->frame_mutex.lock();
  // Tested under the mutex. A null return leaves nothing locked, here or above.
  if (win->mode_change) {
    win->frame_mutex.unlock();
    return nullptr;
  }
  win->frame = {win->width, win->height};
  int w, h;
  // The window's own size, set just before, stands if the host cannot tell the drawable size.
  if (host_window_drawable_size(win->native, &w, &h)) win->frame = {w, h};
  win->frame_depth++;
  return &win->frame;
}

int velk_gl_end_frame(VelkWindow* win) {
  if (!win || !win->gl) return 0;
  int presented = host_gl_swap(win->native, win->gl->context) ? 1 : 0;
  // Only a frame that was begun holds the mutex; an unmatched end must not unlock it.
  std::lock_guard lock(win->frame_mutex);
  // After a begun frame this thread holds the mutex twice, which needs a mutex its owner can lock
  // again: the explicit unlock releases the lock from velk_gl_begin_frame, and the guard releases
  // its own.
  if (win->frame_depth > 0) {
    win->frame_depth--;
    win->frame_mutex.unlock();
  }
  return presented;
}

void* velk_gl_proc_address(const char* name) { return host_gl_proc_address(name); }
