// libFuzzer target: the PNG readers (colour with its chain and info text, 16-bit grey,
// and the RGBA reader with its W6/W7 fallback) on any bytes.
#include <cstdlib>

#include "fuzz_file.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz_write_input(data, size);
  MipImage* pixels;
  int w, h, bpp;
  char* info;
  if (img_read_png(path, &pixels, &w, &h, &bpp, &info)) {
    std::free(pixels);
    std::free(info);
  }
  if (img_read_png_grey16(path, &pixels, &w, &h)) std::free(pixels);
  if (img_read_rgba(path, &pixels, &w, &h)) std::free(pixels);
  return 0;
}
