// PPM (P6, P3) and PGM (P5, P2) readers, and the dispatch of the RGB image reader.
#include <cstdlib>
#include <cstring>

#include "fs/fs.h"
#include "image/image_internal.h"
#include "util/util.h"

bool img_read_header_number(File* file, int* value) {
  // " #..." gives 0 while it eats a comment line and -1 once no '#' follows the blanks.
  while (fs_scanf(file, " #%*[^\n]") == 0) {
  }
  return fs_scanf(file, "%d", value) == 1;
}

int img_read_text_sample(File* file, bool* ended) {
  int value;
  // The first sample that is not there ends the data, so a large header over a short
  // file costs no more than filling the buffer.
  if (*ended || !img_read_header_number(file, &value)) {
    *ended = true;
    return -1;
  }
  return value;
}

namespace {

struct NetpbmHeader {
  int width, height, maximum;
};

bool read_netpbm_header(File* file, NetpbmHeader* h) {
  return img_read_header_number(file, &h->width) && img_read_header_number(file, &h->height) &&
         img_read_header_number(file, &h->maximum) && h->maximum != 0 && img_side_ok(h->width) &&
         img_side_ok(h->height);
}

// Level 0 of channels bytes per pixel: binary after one separating byte, or text samples.
void read_netpbm_samples(File* file, bool binary, int maximum, uint8_t* out, size_t n) {
  if (binary) {
    fs_getc(file);
    fs_read_zero_filled(file, out, n);
    if (maximum != 255)
      for (size_t i = 0; i < n; i++) out[i] = img_scale_sample(out[i], maximum);
    return;
  }
  bool ended = false;
  for (size_t i = 0; i < n; i++) out[i] = img_scale_sample(img_read_text_sample(file, &ended), maximum);
}

}  // namespace

int img_read_ppm(const char* magic, File* file, MipImage** pixels, int* width, int* height) {
  const bool binary = std::strcmp(magic, "P6") == 0;
  if (!binary && std::strcmp(magic, "P3") != 0) return 0;
  NetpbmHeader h;
  if (!read_netpbm_header(file, &h)) return 0;
  MipImage* image = static_cast<MipImage*>(mem_alloc_or_exit(img_chain_bytes(h.width, h.height, 3)));
  read_netpbm_samples(file, binary, h.maximum, image, static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 3);
  img_build_mips_rgb(image, h.width, h.height);
  *pixels = image;
  *width = h.width;
  *height = h.height;
  return 1;
}

int img_read_pgm(File* file, MipImage** pixels, int* width, int* height) {
  char magic[16];
  if (fs_scanf(file, "%15s", magic) != 1) return 0;
  const bool binary = std::strcmp(magic, "P5") == 0;
  if (!binary && std::strcmp(magic, "P2") != 0) return 0;
  NetpbmHeader h;
  if (!read_netpbm_header(file, &h)) return 0;
  const size_t n = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  MipImage* image = static_cast<MipImage*>(mem_alloc_or_exit(n));
  read_netpbm_samples(file, binary, h.maximum, image, n);
  *pixels = image;
  *width = h.width;
  *height = h.height;
  return 1;
}

int img_read_rgb(File* file, MipImage** pixels, int* width, int* height) {
  char magic[16];
  if (fs_scanf(file, "%15s", magic) != 1) return 0;
  if (std::strcmp(magic, "P3") == 0 || std::strcmp(magic, "P6") == 0)
    return img_read_ppm(magic, file, pixels, width, height);
  if (std::strcmp(magic, "W6") == 0 || std::strcmp(magic, "W7") == 0)
    return img_read_wimg(magic, file, pixels, width, height, 3);
  return 0;
}
