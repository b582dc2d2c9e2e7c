// The host layer: the few calls the platform layer makes on the operating system
// (POSIX here; SDL2 for the window, events, joysticks and audio). Nothing else includes
// system headers of the window system.
#pragma once
#include <cstdint>
#include <string>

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
