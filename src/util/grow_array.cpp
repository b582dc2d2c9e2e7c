/*
 * Keeps records of one fixed size in a block that doubles when full. grow_array_init must come
 * first, since an array without data refuses appends.
 */
#include "util/util.h"

#include <cstdlib>
#include <cstring>

void grow_array_init(GrowArray* array, int32_t element_size) {
  array->capacity = 16;
  array->count = 0;
  array->element_size = element_size;
  array->data = std::malloc(static_cast<size_t>(element_size) * 16);
  if (!array->data) array->capacity = 0;
}

void grow_array_free(GrowArray* array) {
  std::free(array->data);
  *array = GrowArray{};
}

int velk_array_append(GrowArray* array, const void* element) {
  if (!array->data || array->element_size <= 0) return 0;
  const size_t size = static_cast<size_t>(array->element_size);
  if (array->count >= array->capacity) {
    if (array->capacity > INT32_MAX / 2) return 0;
    // Count equals capacity here, so this doubles the block. The result is held apart so that a
    // failed realloc leaves the old data in place.
    void* grown = std::realloc(array->data, size * static_cast<size_t>(array->count) * 2);
    if (!grown) return 0;
    array->data = grown;
    array->capacity *= 2;
  }
  char* slot = static_cast<char*>(array->data) + size * static_cast<size_t>(array->count);
  if (element)
    std::memcpy(slot, element, size);
  else
    std::memset(slot, 0, size);
  array->count++;
  return 1;
}
