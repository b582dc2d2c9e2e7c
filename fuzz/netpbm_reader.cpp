// libFuzzer target: the PPM, PGM, W6 and W7 readers on any bytes, through the RGB
// reader's dispatch and the PGM reader.
#include <cstdlib>

#include "fs/fs.h"
#include "fuzz_file.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz_write_input(data, size);
  using Reader = int (*)(File*, MipImage**, int*, int*);
  for (Reader reader : {static_cast<Reader>(img_read_rgb), static_cast<Reader>(img_read_pgm)}) {
    File* file = fs_open(path, "rb");
    if (!file) return 0;
    MipImage* pixels;
    int w, h;
    if (reader(file, &pixels, &w, &h)) std::free(pixels);
    fs_close(file);
  }
  return 0;
}
