// Shared by the image readers of src/image/; nothing outside it includes this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/image.h"

inline bool img_side_ok(int side) { return side >= 1 && side <= IMG_MAX_SIDE; }

// Skips any comment lines ('#' after optional whitespace, to the end of the line), then
// reads one decimal number. False when there is none.
bool img_read_header_number(File* file, int* value);
// Reads n bytes; whatever the file does not hold is zero. Returns the bytes read.
// A text sample: a decimal number after any comment lines. After the first missing sample
// (-1) every later one is missing too; *ended says so.
int img_read_text_sample(File* file, bool* ended);
// value x 255 / maximum, in 64 bits, truncated to 8 bits.
inline uint8_t img_scale_sample(int64_t value, int64_t maximum) {
  return static_cast<uint8_t>(value * 255 / maximum);
}
