// Core helpers used everywhere: growable arrays, allocation that ends the program when
// memory runs out, interned texts, an in-place heap sort of fixed-size records, the
// on-screen message ring, the RIPEMD-160 digest and the MT19937 generator.
//
// Contract:
// - GrowArray is embedded by value; its owner creates it (grow_array_init, 16 elements)
//   and frees it. Appending doubles a full array; a failed growth drops the element and
//   velk_array_append returns 0.
// - mem_alloc_or_exit never returns null: out of memory closes audio and the window,
//   shows "Error" / "Out of virtual memory" and exits with status 1.
// - text_intern returns one stored copy per distinct text (case-sensitive), kept for the run.
// - mem_heap_sort is not stable; compare(a, b) > 0 means a belongs after b.
// - msg_print logs the text and keeps its first 127 characters in message_ring; the
//   frame loop calls msg_expire once per frame. Main thread only.
// - Rmd160State / MtState: standard RIPEMD-160 and MT19937 (mt_next is 0 before mt_seed).
#pragma once
#include <cstddef>
#include <cstdint>

struct GrowArray {
  void* data;
  int32_t capacity;
  int32_t count;
  int32_t element_size;
};

// Creates the array with room for 16 elements; data stays null when that fails.
void grow_array_init(GrowArray* array, int32_t element_size);
void grow_array_free(GrowArray* array);
// Appends a copy of element (zero bytes when element is null). 1 when appended, 0 when not.
int velk_array_append(GrowArray* array, const void* element);
template <typename T>
inline T* grow_array_items(const GrowArray& array) {
  return static_cast<T*>(array.data);
}

void* mem_alloc_or_exit(size_t size);
// The out-of-memory path of mem_alloc_or_exit, for callers that allocated otherwise.
[[noreturn]] void mem_out_of_memory();

const char* text_intern(const char* text);

typedef int (*HeapCompare)(const void* a, const void* b);
void mem_heap_sort(void* base, int count, int element_size, HeapCompare compare);

constexpr int MESSAGE_LINES = 1000;
constexpr int MESSAGE_LINE_BYTES = 128;
constexpr int MESSAGE_MAX_FRESH = 5;
struct MessageRing {
  char lines[MESSAGE_LINES][MESSAGE_LINE_BYTES];
  int next;
  int fresh;
  double show_until;
};
extern MessageRing message_ring;
// The frame loop's clock (seconds); the message ring times itself with it.
extern double frame_clock;

int msg_print(const char* text);
// msg_print of a printf-style text (cut at 1023 characters).
int msg_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void msg_clear();
// Once per frame: past show_until, one fresh line less and the next one 5 s later.
void msg_expire();
// Line i counted back from next (i = 1 is the newest).
const char* msg_line_back(int i);

struct Rmd160State {
  uint32_t chain[5];
  uint8_t digest[20];
  uint32_t count_low;
  uint32_t count_high;
  uint8_t buffer[64];
  int buffered;
};
Rmd160State* rmd160_init(Rmd160State* state);
void rmd160_update(Rmd160State* state, const void* bytes, size_t length);
void rmd160_final(Rmd160State* state);
int rmd160_equals_hex(const char* text, const uint8_t digest[20]);

struct MtState {
  uint32_t words[624];
  int index;
};
extern MtState mt_state;
void mt_seed(uint32_t seed);
uint32_t mt_next();
