// What the GL tests share: the display rule (no display skips, or fails when CI=true),
// window titles that tell parallel test programs apart, and waiting for a frame.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "platform/velk.h"

bool gl_display_available();
bool gl_in_ci();

#define GL_REQUIRE_DISPLAY()                                                  \
  do {                                                                        \
    if (!gl_display_available()) {                                            \
      if (gl_in_ci()) FAIL() << "no X display, and CI=true: GL tests must run"; \
      GTEST_SKIP() << "no X display";                                         \
    }                                                                         \
  } while (0)

// "name-<pid>": unique on a display that other test programs share.
std::string gl_unique_title(const char* name);
// Pumps the window's messages until it gives a frame (about 5 s at most); the frame is
// held, as from velk_gl_begin_frame.
VelkFrame* gl_wait_frame(VelkWindow* win);
// Pumps until the log has text after mark (about 5 s at most).
bool gl_wait_log(size_t mark, const char* text);
// Runs xdotool on this display; false when it fails.
bool gl_xdotool(const std::string& args);
