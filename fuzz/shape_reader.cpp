// libFuzzer target: the ".shp" reader on any bytes.
#include <cstdlib>

#include "collide/collide.h"
#include "fs/fs.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz_write_input(data, size);
  File* file = fs_open(path, "rb");
  if (!file) return 0;
  std::free(shape_read(file, path));
  fs_close(file);
  return 0;
}
