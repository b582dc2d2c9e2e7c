// The span writers over a 256-texel span, SIMD against plain loops: a ground texture of
// 512 x 512 texels is 512 such spans per pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/span.h"

namespace {

constexpr int SPAN = 256, SIDE = 256;

struct Data {
  std::vector<uint8_t> rgba, rgb, dst;
  Data() : rgba(SIDE * SIDE * 4), rgb(SIDE * SIDE * 3), dst(SPAN * 3) {
    std::mt19937 rng(1);
    for (auto& b : rgba) b = uint8_t(rng());
    for (auto& b : rgb) b = uint8_t(rng());
    for (auto& b : dst) b = uint8_t(rng());
  }
};
const Data& data() {
  static Data d;
  return d;
}

using SpanFn = void (*)(uint8_t*, int, const uint8_t*, int, int, int32_t, int32_t, int32_t, int32_t);
using RowFn = void (*)(uint8_t*, int, const uint8_t*, int, int32_t, int32_t, int32_t);

void blend(benchmark::State& state, SpanFn fn) {
  std::vector<uint8_t> dst = data().dst;
  int32_t v = 0;
  for (auto _ : state) {
    // A slightly rotated, magnified walk, like a decal stamped at an angle.
    fn(dst.data(), SPAN, data().rgba.data(), SIDE, SIDE, 1000, v, 50000, 3000);
    v = (v + 40000) & 0xffffff;
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * SPAN);
}

void row_scale(benchmark::State& state, RowFn fn) {
  std::vector<uint8_t> dst = data().dst;
  int32_t v = 0;
  for (auto _ : state) {
    fn(dst.data(), SPAN, data().rgb.data(), SIDE, 0, v, 60000);
    v = (v + 40000) & 0xfeffff;  // rows 0 .. 254: the lower tap stays inside
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * SPAN);
}

BENCHMARK_CAPTURE(blend, nearest_mmx, mmx_span_blend);
BENCHMARK_CAPTURE(blend, nearest_plain, span_blend_plain);
BENCHMARK_CAPTURE(blend, bilinear_mmx, mmx_span_blend_bilinear);
BENCHMARK_CAPTURE(blend, bilinear_plain, span_blend_bilinear_plain);
BENCHMARK_CAPTURE(row_scale, mmx, mmx_row_scale);
BENCHMARK_CAPTURE(row_scale, plain, span_row_scale_plain);

}  // namespace
