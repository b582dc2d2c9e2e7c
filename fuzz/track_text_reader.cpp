// libFuzzer target: the "timing_gates" and "lighting" readers on any bytes.
#include "fuzz_file.h"
#include "track/track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz_write_input(data, size);
  gates_load(path);
  gates_free();
  lighting_read(path);
  lighting_free();
  return 0;
}
