// libFuzzer target: the "tileinfo" and "texturelist" readers on any bytes.
#include <memory>

#include "fs/fs.h"
#include "fuzz_file.h"
#include "terrain/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz_write_input(data, size);
  static auto* t = new Terrain();
  for (auto reader : {tileinfo_parse, texturelist_parse}) {
    File* file = fs_open(path, "rb");
    if (!file) return 0;
    *t = Terrain{};
    reader(t, file);
    fs_close(file);
  }
  return 0;
}
