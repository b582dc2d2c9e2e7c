// libFuzzer target: "terrain.hf" (header and raw heights) on any bytes, with the other
// files of a small track in place, so every later step runs too.
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "fuzz_file.h"
#include "terrain/terrain.h"

namespace {

std::string folder() {
  static std::string path;
  if (!path.empty()) return path;
  char name[] = "/tmp/dorvane-fuzz-track-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  path = name;
  auto put = [](const std::string& file, const std::string& bytes) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  put(path + "/shadingx2.ppm", "P6\n129 129\n255\n" + std::string(129 * 129 * 3, '\x60'));
  put(path + "/texturelist", "a.png\nb.png\n");
  put(path + "/tilemap", std::string(64 * 64, '\7'));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = folder();
  FILE* f = std::fopen((dir + "/terrain.hf").c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  static auto* t = new Terrain();
  terrain_load_files(t, dir.c_str(), 1);
  terrain_free(t);
  return 0;
}
