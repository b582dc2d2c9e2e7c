#include "platform/host/host.h"

#include <cstdio>

// Until a window system is wired in, every box goes to standard error, which never blocks.
void host_message_box(const char* title, const char* text) {
  std::fprintf(stderr, "%s: %s\n", title, text);
  std::fflush(stderr);
}
