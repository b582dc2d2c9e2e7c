/*
 * Helpers that decide whether GL tests can run and that poll, handling window events meanwhile,
 * until a frame or a log text appears.
 */
#include "support/gl_harness.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "support/log_capture.h"

bool gl_display_available() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

bool gl_in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

std::string gl_unique_title(const char* name) { return std::string(name) + "-" + std::to_string(getpid()); }

VelkFrame* gl_wait_frame(VelkWindow* win) {
  int code, pressed;
  // 500 rounds with a sleep of 10 ms make the limit of about 5 s.
  for (int i = 0; i < 500; i++) {
    while (velk_event_get(win, &code, &pressed)) {
    }
    if (VelkFrame* f = velk_gl_begin_frame(win)) return f;
    velk_sleep(0, 10000);
  }
  return nullptr;
}

bool gl_wait_log(size_t mark, const char* text) {
  VelkWindow* win = velk_gl_window();
  int code, pressed;
  for (int i = 0; i < 500; i++) {
    // Without an open window there are no events to take, and only the log is polled.
    while (win && velk_event_get(win, &code, &pressed)) {
    }
    if (log_since(mark).find(text) != std::string::npos) return true;
    velk_sleep(0, 10000);
  }
  return false;
}

// Success means exit status 0, so a missing xdotool gives false too.
bool gl_xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }
