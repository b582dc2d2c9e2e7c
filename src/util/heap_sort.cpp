/*
 * Sorts records in place, ascending by compare, by building a max-heap and emptying it from the
 * root. Equal records may change their order.
 */
#include "util/util.h"

#include <utility>

namespace {

void swap_records(char* a, char* b, int size) {
  for (int i = 0; i < size; i++) std::swap(a[i], b[i]);
}

void sift_down(char* base, int p, int n, int size, HeapCompare compare) {
  for (int k = 2 * p + 1; k < n; k = 2 * p + 1) {
    char* child = base + static_cast<size_t>(k) * size;
    if (k + 1 < n && compare(child + size, child) > 0) {
      k++;
      child += size;
    }
    char* parent = base + static_cast<size_t>(p) * size;
    if (compare(child, parent) <= 0) return;
    swap_records(child, parent, size);
    p = k;
  }
}

}  // namespace

void mem_heap_sort(void* base, int count, int element_size, HeapCompare compare) {
  char* b = static_cast<char*>(base);
  for (int p = count / 2 - 1; p >= 0; p--) sift_down(b, p, count, element_size, compare);
  // The largest record moves from the root to the end, then the heap of the remaining n is
  // repaired.
  for (int n = count; n > 1;) {
    n--;
    swap_records(b, b + static_cast<size_t>(n) * element_size, element_size);
    sift_down(b, 0, n, element_size, compare);
  }
}
