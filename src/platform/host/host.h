// The host layer: the few calls the platform layer makes on the operating system
// (POSIX here; SDL2 for the window, events, joysticks and audio). Nothing else includes
// system headers of the window system.
#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock that starts near the system's start.
int64_t host_time_ms();
void host_sleep_ms(int64_t ms);
void host_yield();
// Shows a modal message box when there is a display, else writes to standard error.
void host_message_box(const char* title, const char* text);
