// libFuzzer target: the W6/W7 reader after either magic, stored as RGB or RGBA.
#include <cstdlib>

#include "fs/fs.h"
#include "fuzz_file.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the magic and the bytes per pixel; the rest is the file after it.
  const char* magic = data[0] & 1 ? "W7" : "W6";
  const int bpp = data[0] & 2 ? 4 : 3;
  File* file = fs_open(fuzz_write_input(data + 1, size - 1), "rb");
  if (!file) return 0;
  MipImage* pixels;
  int w, h;
  if (img_read_wimg(magic, file, &pixels, &w, &h, bpp)) std::free(pixels);
  fs_close(file);
  return 0;
}
