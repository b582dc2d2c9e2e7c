/*
 * Looks up "[name:value]" entries in the text of one environment variable, which is read on first
 * use and kept. Both readers get a pointer into that text from find_value and parse in place. A
 * missing entry gives the default silently; an unreadable one gives it with a log line.
 */
#include "platform/velk.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

const std::string& options_text() {
  // Later changes to the environment have no effect, and pointers into the text stay valid because
  // it is not modified again.
  static std::once_flag once;
  static std::string text;
  std::call_once(once, [] {
    const char* env = std::getenv("VELK_OPTIONS");
    if (env) text = env;
  });
  return text;
}

// The text right after "[name:", or null when the option is not given.
const char* find_value(const char* name) {
  std::string key = "[";
  // Only the first 60 characters of the name count. Matching is case-sensitive, and the first
  // entry found wins.
  key.append(name, strnlen(name, 60));
  key += ':';
  size_t at = options_text().find(key);
  if (at == std::string::npos) return nullptr;
  return options_text().c_str() + at + key.size();
}

}  // namespace

int velk_option_bool(const char* name, int default_value) {
  const char* v = find_value(name);
  if (!v) return default_value;
  // The closing bracket is part of the comparison, so "[x:only]" is not taken as "on".
  if (!std::strncmp(v, "yes]", 4) || !std::strncmp(v, "on]", 3)) return 1;
  if (!std::strncmp(v, "no]", 3) || !std::strncmp(v, "off]", 4)) return 0;
  velk_log("unrecognized setting for %s\n", name);
  return default_value;
}

int velk_option_int(const char* name, int default_value) {
  const char* v = find_value(name);
  if (!v) return default_value;
  bool negative = *v == '-';
  if (*v == '-' || *v == '+') v++;
  if (*v < '0' || *v > '9') {
    velk_log("unrecognized setting for %s\n", name);
    return default_value;
  }
  long long value = 0;
  // Digits stop adding up once the value reaches INT_MAX, so the long long cannot overflow:
  // 99999999999 stops at 9999999999 and is then clamped to 2147483647. Parsing ends at the first
  // non-digit, whatever it is.
  for (; *v >= '0' && *v <= '9'; v++)
    if (value < INT_MAX) value = value * 10 + (*v - '0');  // saturates below
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}
