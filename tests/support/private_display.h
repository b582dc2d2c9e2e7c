// An X display of the test's own (Xvfb on a free display number), so what a test reads
// off the screen is not covered by other tests' windows; and reading that screen.
#pragma once
#include <cstdint>
#include <string>

#include "support/child_process.h"

struct PrivateDisplay {
  ChildProcess server;
  std::string name;  // ":N", empty when the server did not start
};

// Starts Xvfb with one screen of the given geometry ("1024x768x24").
bool display_start(PrivateDisplay* display, const char* screen);
void display_stop(PrivateDisplay* display);
// The id of the first window with exactly this name, 0 when there is none.
unsigned long display_find_window(const PrivateDisplay& display, const std::string& name);
// The colour of one pixel of a window (grabbed with xwd), false when it cannot be read.
bool display_window_pixel(const PrivateDisplay& display, unsigned long window, int x, int y, uint8_t rgb[3],
                          int* width = nullptr, int* height = nullptr);
