#include <cmath>
#include <cstring>

#include <GL/gl.h>

#include "platform/velk.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "util/util.h"

volatile std::sig_atomic_t quit_requested = 0;
double frame_clock = 0;
int window_width = 0, window_height = 0;
int menu_changed = 0;
double min_frame_time = 1.0, max_frame_time = 0;
int frame_time_histogram[8];
float input_channels[INPUT_CHANNELS];
int cursor_x = 0, cursor_y = 0;

namespace {

double real_now(void*) {
  int sec, usec;
  velk_time(&sec, &usec);
  return sec + usec * 1e-6;
}

void real_sleep(void*, double seconds) {
  double whole = std::floor(seconds);
  velk_sleep(static_cast<int>(whole), static_cast<int>((seconds - whole) * 1e6));
}

double now_of(const FrameLoop* loop) { return loop->clock.now(loop->clock.user); }
void sleep_for(const FrameLoop* loop, double s) { loop->clock.sleep(loop->clock.user, s); }

// No track can be loaded until the track subsystem joins the loop.
bool track_loaded() { return false; }

void fix_view(FrameLoop* loop) {
  if (track_loaded() && loop->view_mode == VIEW_NO_TRACK) loop->view_mode = VIEW_FIRST_PERSON;
  if (!track_loaded()) loop->view_mode = VIEW_NO_TRACK;
}

// Until the loading screen exists, a frame without a track shows the clear colour.
void draw_frame(FrameLoop* loop) {
  if (loop->view_mode == VIEW_NO_TRACK) glClear(GL_COLOR_BUFFER_BIT);
}

void run_step(FrameLoop* loop, double t, bool last) {
  std::memset(input_channels, 0, sizeof input_channels);
  loop_take_events(loop, t, last, loop_dispatch_event);
  if (loop->view_mode == VIEW_NO_TRACK) return;
}

}  // namespace

LoopClock loop_real_clock() { return LoopClock{real_now, real_sleep, nullptr}; }

// In the order the game will test them: menu change, channel bindings, the menu click,
// a binding being captured, Esc and the menus, chat, the editor's keys, pause, single
// steps, the view key, demo seeking, the followed bike, screenshots. None has joined yet;
// the close request (0xdead) is an event like any other here.
void loop_dispatch_event(FrameLoop*, int /*code*/, int /*pressed*/) {}

// A step sees the events stamped up to its own time; the step that reaches now takes
// everything that is waiting.
void loop_take_events(FrameLoop* loop, double t, bool last, LoopDispatch dispatch) {
  VelkWindow* win = loop->window;
  if (!win) return;
  int code, pressed;
  if (last) {
    while (velk_event_get(win, &code, &pressed)) dispatch(loop, code, pressed);
    return;
  }
  double whole = std::floor(t);
  int sec = static_cast<int>(whole), usec = static_cast<int>((t - whole) * 1e6);
  while (velk_event_get_before(win, &code, &pressed, sec, usec)) dispatch(loop, code, pressed);
}

void loop_read_pointer(FrameLoop* loop) {
  cursor_x = velk_axis_read(loop->cursor_axis_x);
  cursor_y = velk_axis_read(loop->cursor_axis_y);
}

double loop_frame_time(FrameLoop* loop, double* now_out) {
  double now = now_of(loop);
  double raw = now - loop->last_time;
  int k = 0;
  while (k < 7 && !(raw < std::ldexp(STEP, k))) k++;
  frame_time_histogram[k]++;

  double dt;
  if (loop->lock_fps > 0) {
    double period = 1.0 / loop->lock_fps;
    if (raw < period) {
      sleep_for(loop, period - raw);
      now = now_of(loop);
    }
    dt = period;
  } else if (loop->warp) {
    dt = 100 * STEP;
  } else {
    while (raw < STEP) {
      sleep_for(loop, STEP - raw);
      now = now_of(loop);
      raw = now - loop->last_time;
    }
    dt = raw < MAX_FRAME_TIME ? raw : MAX_FRAME_TIME;
  }
  if (dt < min_frame_time) min_frame_time = dt;
  if (dt > max_frame_time) max_frame_time = dt;
  *now_out = now;
  return dt;
}

int loop_run_steps(FrameLoop* loop, double now, void (*step)(FrameLoop*, double, bool)) {
  int steps = 0;
  while (loop->sim_time < loop->target_time) {
    loop->sim_time += STEP;
    double t = now - (loop->target_time - loop->sim_time);
    step(loop, t, !(t < now));
    steps++;
  }
  return steps;
}

void main_loop(FrameLoop* loop) {
  loop->sim_time = loop->target_time = 0;
  loop->last_time = now_of(loop);
  for (;;) {
    if (quit_requested) return;
    fix_view(loop);

    // No frame (hidden, minimised, switching modes): nothing is drawn, the rest goes on.
    if (VelkFrame* frame = velk_gl_begin_frame(loop->window)) {
      window_width = frame->width;
      window_height = frame->height;
      // In a window, the configuration remembers the last size it had.
      if (video_mode_in_use == VIDEO_MODE_WINDOWED) {
        settings.xres = window_width;
        settings.yres = window_height;
      }
      draw_frame(loop);
      if (!velk_gl_end_frame(loop->window)) return;
    }

    // Events are stamped when they are received: take in what waits before the frame's
    // time is measured, so it does not all look as late as the first step's pump.
    velk_window_pump(loop->window);
    double now;
    double dt = loop_frame_time(loop, &now);
    loop->target_time += dt;
    frame_clock += dt;
    loop->last_time = now;

    loop_read_pointer(loop);
    // The menus follow the pointer here once they exist.

    menu_changed = 0;
    loop_run_steps(loop, now, run_step);

    if (loop->view_mode != VIEW_NO_TRACK) msg_expire();
  }
}
