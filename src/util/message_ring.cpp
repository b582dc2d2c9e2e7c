/*
 * Logs each message and keeps a cut-off copy in a ring, where fresh counts the lines still to
 * show. Printing raises fresh up to its limit, and msg_expire lowers it by one whenever show_until
 * has passed.
 */
#include "platform/velk.h"
#include "util/util.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

MessageRing message_ring;

int msg_print(const char* text) {
  size_t len = std::strlen(text);
  velk_log(len && text[len - 1] == '\n' ? "%s" : "%s\n", text);
  char* line = message_ring.lines[message_ring.next];
  message_ring.next = (message_ring.next + 1) % MESSAGE_LINES;
  size_t keep = len < MESSAGE_LINE_BYTES - 1 ? len : MESSAGE_LINE_BYTES - 1;
  std::memcpy(line, text, keep);
  line[keep] = 0;
  if (message_ring.fresh < MESSAGE_MAX_FRESH) message_ring.fresh++;
  message_ring.show_until = frame_clock + 2.0;
  return message_ring.fresh;
}

int msg_printf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return msg_print(text);
}

void msg_clear() { std::memset(&message_ring, 0, sizeof message_ring); }

void msg_expire() {
  if (frame_clock > message_ring.show_until && message_ring.fresh > 0) {
    message_ring.fresh--;
    message_ring.show_until = frame_clock + 5.0;
  }
}

const char* msg_line_back(int i) {
  // The second remainder lifts negative values: in a ring of 8, next 1 and i 3 give -2, then 6.
  // The newest line is i = 1.
  int k = ((message_ring.next - i) % MESSAGE_LINES + MESSAGE_LINES) % MESSAGE_LINES;
  return message_ring.lines[k];
}
