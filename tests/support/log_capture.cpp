/*
 * Sends the platform log to a temporary file and searches what was written. A test takes a mark,
 * acts, and passes the mark to log_since; the file path is shared by the whole process and removed
 * at exit.
 */
#include "support/log_capture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/velk.h"

namespace {

std::string path;

void remove_log() { std::remove(path.c_str()); }

std::string read_all() {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

void log_capture_start() {
  // A path that is already set means the capture is running, so repeated calls change nothing.
  if (!path.empty()) return;
  char name[] = "/tmp/dorvane-test-log-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  path = name;
  // The variable must be set before the first velk_log, which opens the log.
  setenv("VELK_LOGFILE", path.c_str(), 1);
  std::atexit(remove_log);
  velk_log("test log\n");
}

size_t log_mark() {
  log_capture_start();
  return read_all().size();
}

std::string log_since(size_t mark) {
  std::string all = read_all();
  return mark < all.size() ? all.substr(mark) : std::string();
}

::testing::AssertionResult log_has_in_order(const std::string& text, std::initializer_list<const char*> lines) {
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = text.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << line << "\" missing (or out of order) in:\n" << text;
    // Moving past the match means that a line listed twice must occur twice.
    at = found + 1;
  }
  return ::testing::AssertionSuccess();
}

int log_count(const std::string& text, const char* line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
  return n;
}
