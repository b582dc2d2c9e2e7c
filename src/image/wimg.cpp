// W6 (RGB) and W7 (RGBA): the game's own images, each byte the difference from a
// prediction made of the left, upper and upper-left neighbours.
#include <cstdlib>
#include <cstring>

#include "fs/fs.h"
#include "image/image_internal.h"
#include "util/util.h"

namespace {

uint8_t predict(int left, int up, int upper_left) {
  int p = left + up - upper_left;
  return static_cast<uint8_t>(p < 0 ? 0 : (p > 255 ? 255 : p));
}

}  // namespace

int img_read_wimg(const char* magic, File* file, MipImage** pixels, int* width, int* height,
                  int bytes_per_pixel) {
  int stored;
  if (std::strcmp(magic, "W6") == 0)
    stored = 3;
  else if (std::strcmp(magic, "W7") == 0)
    stored = 4;
  else
    return 0;
  if (bytes_per_pixel != 3 && bytes_per_pixel != 4) return 0;
  int w, h;
  if (!img_read_header_number(file, &w) || !img_read_header_number(file, &h)) return 0;
  if (!img_side_ok(w) || !img_side_ok(h)) return 0;
  fs_getc(file);

  const size_t bpp = static_cast<size_t>(bytes_per_pixel);
  const size_t row_bytes = static_cast<size_t>(w) * bpp;
  MipImage* image = static_cast<MipImage*>(mem_alloc_or_exit(img_chain_bytes(w, h, bytes_per_pixel)));
  // One stored row at a time; the prediction reads the decoded rows of the image itself.
  const size_t stored_row = static_cast<size_t>(w) * static_cast<size_t>(stored);
  uint8_t* deltas = static_cast<uint8_t*>(mem_alloc_or_exit(stored_row));
  const int decoded = stored < bytes_per_pixel ? stored : bytes_per_pixel;
  const size_t level0 = row_bytes * static_cast<size_t>(h);
  for (int y = 0; y < h; y++) {
    const size_t complete = fs_read_zero_filled(file, deltas, stored_row) / static_cast<size_t>(stored);
    uint8_t* row = image + static_cast<size_t>(y) * row_bytes;
    const uint8_t* above = y > 0 ? row - row_bytes : nullptr;
    if (complete < static_cast<size_t>(w)) {
      // The data ends in this row: every pixel from the first incomplete one on is zero.
      uint8_t* end = row + complete * bpp;
      std::memset(end, 0, level0 - static_cast<size_t>(end - image));
    }
    for (size_t x = 0; x < complete; x++) {
      uint8_t* px = row + x * bpp;
      const uint8_t* left = x > 0 ? px - bpp : nullptr;
      const uint8_t* d = deltas + x * static_cast<size_t>(stored);
      for (int c = 0; c < decoded; c++) {
        uint8_t p;
        if (!above)
          p = x == 0 ? 0 : left[c];
        else if (x == 0)
          p = above[c];
        else
          p = predict(left[c], above[x * bpp + c], above[(x - 1) * bpp + c]);
        px[c] = static_cast<uint8_t>(p + d[c]);
      }
      // A W6 read as RGBA has no alpha to decode: it is opaque.
      if (decoded < bytes_per_pixel) px[3] = 255;
    }
    if (complete < static_cast<size_t>(w)) break;
  }
  std::free(deltas);
  img_build_chain(image, w, h, bytes_per_pixel, 0);
  *pixels = image;
  *width = w;
  *height = h;
  return 1;
}
