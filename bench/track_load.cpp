// Loading the built-in track's terrain files, and the height query the physics rides on.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "fs/fs.h"
#include "terrain/terrain.h"
#include "util/util.h"

namespace {

void use_built_in_data() {
  // The initialiser of a function-local static runs once, so both benchmarks can call this and the
  // index is built a single time.
  static bool done = [] {
    setenv("QV_HOME", DORVANE_GAME_DIR, 1);
    return fs_build_index() != 0;
  }();
  (void)done;
}

void BM_TerrainLoadFiles(benchmark::State& state) {
  use_built_in_data();
  static Terrain t{};
  for (auto _ : state) {
    if (!terrain_load_files(&t, "@rabbithill", 1)) state.SkipWithError("rabbithill did not load");
    terrain_free(&t);
  }
}
BENCHMARK(BM_TerrainLoadFiles)->Unit(benchmark::kMillisecond);

void BM_TerrainHeight(benchmark::State& state) {
  use_built_in_data();
  static Terrain t{};
  if (!terrain_load_files(&t, "@rabbithill", 1)) {
    state.SkipWithError("rabbithill did not load");
    return;
  }
  mt_seed(7);
  // N samples per side span N - 1 intervals, so this is the distance from the first sample to the
  // last.
  const float extent = t.spacing * static_cast<float>(t.samples_per_side - 1);
  float x = 0, z = 0, sum = 0;
  for (auto _ : state) {
    // 16777216 is 2^24: it scales a 24-bit draw, which a float holds exactly, to a fraction of
    // extent. The draws are timed together with the query.
    x = extent * static_cast<float>(mt_next() >> 8) / 16777216.0f;
    z = extent * static_cast<float>(mt_next() >> 8) / 16777216.0f;
    sum += terrain_height(&t, x, z);
  }
  benchmark::DoNotOptimize(sum);
  terrain_free(&t);
}
BENCHMARK(BM_TerrainHeight);

}  // namespace
