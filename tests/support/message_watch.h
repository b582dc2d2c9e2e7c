// The on-screen messages (msg_print) given since the watch was made, joined by "\n".
#pragma once
#include <string>

#include "util/util.h"

struct MessageWatch {
  int start = message_ring.next;
  std::string text() const {
    std::string out;
    for (int k = start; k != message_ring.next; k = (k + 1) % MESSAGE_LINES) out += std::string(message_ring.lines[k]) + "\n";
    return out;
  }
  bool has(const char* line) const { return text().find(line) != std::string::npos; }
};
