/*
 * Writes time-stamped entries to an optional log file, keeps the last error text and formats
 * message boxes. The first velk_log call decides through open_log whether there is a file at all;
 * later calls go straight to write_entry, which drops the entry when there is none. One mutex
 * guards the file, the opened flag and the error text. Closing sets the same flag as opening, so
 * later messages cannot start a new file.
 */
#include "platform/host/host.h"
#include "platform/velk.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// It is recursive because velk_log(nullptr) calls velk_log_close while already holding it.
std::recursive_mutex log_mutex;
FILE* log_file = nullptr;
// True once opening was tried, even if no path was given or fopen failed, so it is not tried
// again.
bool log_opened = false;
std::string last_error;

constexpr char NAMING[] = "VELK_LOGFILE=";
constexpr size_t NAMING_LEN = sizeof NAMING - 1;

void write_entry(const char* format, va_list args) {
  if (!log_file) return;
  int sec, usec;
  velk_time(&sec, &usec);
  // 3725 s and 450000 us print as "[1:02:05.45] ": 62 whole minutes less the hour's 60 leave 2,
  // and usec / 10000 gives hundredths.
  std::fprintf(log_file, "[%d:%02d:%02d.%02d] ", sec / 3600, sec / 60 - (sec / 3600) * 60, sec % 60,
               usec / 10000);
  std::vfprintf(log_file, format, args);
  std::fflush(log_file);
}

void write_entryf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_entry(format, args);
  va_end(args);
}

// The first message opens the file. Returns true when the message (already
// formatted: the name may come from an argument) was a naming request, which is not
// written.
bool open_log(const std::string& text) {
  log_opened = true;
  const char* env = std::getenv("VELK_LOGFILE");
  bool naming = text.compare(0, NAMING_LEN, NAMING) == 0;
  // The environment variable wins over a naming message, which is still swallowed because naming
  // is returned either way.
  const char* path = env ? env : (naming ? text.c_str() + NAMING_LEN : nullptr);
  if (path) {
    const char* mode = "w";
    if (std::strncmp(path, ">>", 2) == 0) {
      mode = "a";
      path += 2;
    } else if (path[0] == '>') {
      path += 1;
    }
    log_file = std::fopen(path, mode);
    if (log_file) {
      write_entryf("Logfile \"%s\" opened\n", path);
      write_entryf("VELK 0.31\n");
    }
  }
  return naming;
}

std::string format_text(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // Measuring consumes an argument list, so it works on a copy and leaves args for the real
  // formatting.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

int velk_log(const char* format, ...) {
  std::lock_guard lock(log_mutex);
  if (!format) {
    velk_log_close();
    return 0;
  }
  va_list args;
  va_start(args, format);
  if (!log_opened) {
    std::string text = format_text(format, args);
    // The text is passed as an argument, so percent signs in it are not formatted again. The
    // arguments were consumed by format_text and cannot be reused.
    if (!open_log(text)) write_entryf("%s", text.c_str());
  } else {
    write_entry(format, args);
  }
  va_end(args);
  return 0;
}

void velk_log_close() {
  std::lock_guard lock(log_mutex);
  log_opened = true;  // never reopened
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
}

void velk_error(const char* text) {
  velk_log("Error: %s\n", text);
  std::lock_guard lock(log_mutex);
  last_error = text;
}

// The pointer refers to the stored string and holds only until the next velk_error changes it.
const char* velk_last_error() {
  std::lock_guard lock(log_mutex);
  return last_error.c_str();
}

void velk_message_box(const char* title, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 1023 characters.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  host_message_box(title, text);
}
