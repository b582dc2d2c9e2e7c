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
