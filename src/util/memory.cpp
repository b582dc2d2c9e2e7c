#include "platform/velk.h"
#include "util/util.h"

#include <cstdlib>
#include <cstring>

void mem_out_of_memory() {
  velk_close_devices();
  velk_message_box("Error", "Out of virtual memory");
  std::exit(1);
}

void* mem_alloc_or_exit(size_t size) {
  // malloc(0) may return null; that is not running out of memory.
  void* p = std::malloc(size ? size : 1);
  if (!p) mem_out_of_memory();
  return p;
}

namespace {
GrowArray interned;  // of const char*
}

const char* text_intern(const char* text) {
  if (!interned.data) grow_array_init(&interned, sizeof(char*));
  char** items = grow_array_items<char*>(interned);
  for (int i = 0; i < interned.count; i++)
    if (std::strcmp(items[i], text) == 0) return items[i];
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) mem_out_of_memory();
  std::memcpy(copy, text, n);
  // When the table cannot grow the copy is still returned, just not remembered.
  velk_array_append(&interned, &copy);
  return copy;
}
