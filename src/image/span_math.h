// Shared by the plain and the SIMD span writers: the 16-bit arithmetic they both follow and
// the sampling positions they both use, so that the two differ only in how they compute.
#pragma once
#include <cassert>
#include <cstdint>

namespace span {

constexpr uint32_t W(uint32_t b) { return b * 257; }
constexpr uint32_t H(uint32_t x) { return x >> 16; }
constexpr uint32_t sat(uint32_t x) { return x < 65535 ? x : 65535; }

// 16.16 coordinates wrap like the 32-bit registers they were made for; signed overflow
// would be undefined here.
inline int32_t advance(int32_t c, int32_t d) { return static_cast<int32_t>(static_cast<uint32_t>(c) + static_cast<uint32_t>(d)); }

inline int nearest_texel(int32_t c, int size) {
  int t = c >> 16;
  return t < 0 ? 0 : (t >= size ? size - 1 : t);
}

// One axis of a bilinear sample: the texel, its right or lower neighbour and the fraction.
// A source one texel across has no neighbour: both taps are that texel (the fraction is
// then 0, so the result is the same as if a neighbour existed).
struct BilinearAxis {
  int i0, i1;
  uint32_t f;
};
inline BilinearAxis bilinear_axis(int32_t c, int size) {
  int64_t s = static_cast<int64_t>(c) - 32768;
  int64_t hi = static_cast<int64_t>(size - 1) * 65536 - 1;
  if (hi < 0) hi = 0;
  s = s < 0 ? 0 : (s > hi ? hi : s);
  int i = static_cast<int>(s >> 16);
  return {i, i + 1 < size ? i + 1 : i, static_cast<uint32_t>(s & 0xffff)};
}

struct Weights {
  uint32_t w00, w01, w11, w10;
};
inline Weights weights(uint32_t fx, uint32_t fy) {
  return {H((65535 - fx) * (65535 - fy)), H(fx * (65535 - fy)), H(fx * fy), H((65535 - fx) * fy)};
}

// The row scale does not clamp: both taps of every pixel must lie inside the row.
inline void check_row_scale_taps([[maybe_unused]] int32_t u, [[maybe_unused]] int src_width) {
  [[maybe_unused]] int x = u >> 16;
  assert(x >= 0 && x + 1 < src_width);
}

}  // namespace span
