// The span writers on packed 16-bit lanes (SSE2, the baseline of x86-64): the products'
// high halves and the saturating adds are the formulas' H and sat, one pixel per step.
// Builds without SSE2 use the plain loops.
#include <cassert>
#include <cstddef>
#include <cstring>

#include "image/span.h"
#include "image/span_math.h"

#if defined(__SSE2__)
#include <emmintrin.h>

using namespace span;

namespace {

// Bytes to 16-bit lanes of W(b): a byte paired with itself is b * 257.
inline __m128i widen(__m128i bytes) { return _mm_unpacklo_epi8(bytes, bytes); }

// Assembled in a register: a 3-byte copy through memory would stall the 4-byte reload.
inline __m128i load3(const uint8_t* p) {
  return _mm_cvtsi32_si128(p[0] | p[1] << 8 | p[2] << 16);
}
inline __m128i load4(const uint8_t* p) {
  int x;
  std::memcpy(&x, p, 4);
  return _mm_cvtsi32_si128(x);
}
// Two neighbouring RGB texels: bytes 0..5.
inline __m128i load6(const uint8_t* p) {
  uint16_t hi;
  std::memcpy(&hi, p + 4, 2);
  return _mm_insert_epi16(load4(p), hi, 2);
}
inline void store3(uint8_t* p, __m128i bytes) {
  uint32_t x = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
  std::memcpy(p, &x, 3);
}

// s holds the texel's channels as bytes in 16-bit lanes 0..3 (alpha in lane 3).
inline void blend_pixel(uint8_t* d, __m128i s) {
  const int a = _mm_extract_epi16(s, 3);
  if (a == 0) return;
  const __m128i ws = _mm_or_si128(s, _mm_slli_epi16(s, 8));
  if (a == 255) {
    store3(d, _mm_packus_epi16(s, s));
    return;
  }
  const __m128i wa = _mm_shufflelo_epi16(ws, 0xff);
  const __m128i wb = _mm_xor_si128(wa, _mm_set1_epi16(-1));  // W(255 - a) = 65535 - W(a)
  const __m128i sum = _mm_adds_epu16(_mm_mulhi_epu16(ws, wa), _mm_mulhi_epu16(widen(load3(d)), wb));
  const __m128i r = _mm_srli_epi16(sum, 8);
  store3(d, _mm_packus_epi16(r, r));
}

// Weights of the left taps in the lanes below `split`, of the right taps above it:
// lanes of 65535 - fx and fx times 65535 - fy (upper row) and fy (lower row).
struct LaneWeights {
  __m128i upper, lower;
};
inline LaneWeights lane_weights(uint32_t fx, uint32_t fy, __m128i left_mask) {
  const __m128i wx = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(fx)), left_mask);
  return {_mm_mulhi_epu16(wx, _mm_set1_epi16(static_cast<short>(65535 - fy))),
          _mm_mulhi_epu16(wx, _mm_set1_epi16(static_cast<short>(fy)))};
}

// The four taps added in the formula's order: T00, T01, T11, T10. `upper` holds the terms
// of T00 then T01, `lower` those of T10 then T11, the right tap `shift` bytes up.
template <int shift>
inline __m128i tap_sum(__m128i upper, __m128i lower) {
  __m128i q = _mm_adds_epu16(upper, _mm_srli_si128(upper, shift));
  q = _mm_adds_epu16(q, _mm_srli_si128(lower, shift));
  return _mm_adds_epu16(q, lower);
}

}  // namespace

bool span_simd_built() { return true; }

void mmx_span_blend(uint8_t* dst, int count, const uint8_t* src, int src_width, int src_height,
                    int32_t u, int32_t v, int32_t du, int32_t dv) {
  if (!dst || !src || src_width <= 0 || src_height <= 0) return;
  for (int i = 0; i < count; i++, dst += 3) {
    const uint8_t* t = src + (static_cast<size_t>(nearest_texel(v, src_height)) * src_width +
                              nearest_texel(u, src_width)) * 4;
    blend_pixel(dst, _mm_unpacklo_epi8(load4(t), _mm_setzero_si128()));
    u = advance(u, du);
    v = advance(v, dv);
  }
}

void mmx_span_blend_bilinear(uint8_t* dst, int count, const uint8_t* src, int src_width,
                             int src_height, int32_t u, int32_t v, int32_t du, int32_t dv) {
  if (!dst || !src || src_width <= 0 || src_height <= 0) return;
  const size_t stride = static_cast<size_t>(src_width) * 4;
  const __m128i left = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
  for (int i = 0; i < count; i++, dst += 3) {
    const BilinearAxis x = bilinear_axis(u, src_width), y = bilinear_axis(v, src_height);
    const uint8_t* r0 = src + y.i0 * stride;
    const uint8_t* r1 = src + y.i1 * stride;
    const __m128i upper = widen(_mm_unpacklo_epi32(load4(r0 + x.i0 * 4), load4(r0 + x.i1 * 4)));
    const __m128i lower = widen(_mm_unpacklo_epi32(load4(r1 + x.i0 * 4), load4(r1 + x.i1 * 4)));
    const LaneWeights w = lane_weights(x.f, y.f, left);
    const __m128i q = tap_sum<8>(_mm_mulhi_epu16(upper, w.upper), _mm_mulhi_epu16(lower, w.lower));
    blend_pixel(dst, _mm_srli_epi16(q, 8));
    u = advance(u, du);
    v = advance(v, dv);
  }
}

void mmx_row_scale(uint8_t* dst, int count, const uint8_t* src, int src_width, int32_t u,
                   int32_t v, int32_t du) {
  if (!dst || !src || src_width <= 0) return;
  assert(v >= 0);
  const size_t stride = static_cast<size_t>(src_width) * 3;
  const uint8_t* row0 = src + static_cast<size_t>(v >> 16) * stride;
  const uint8_t* row1 = row0 + stride;
  const uint32_t fy = static_cast<uint32_t>(v) & 0xffff;
  const __m128i left = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
  for (int i = 0; i < count; i++, dst += 3) {
    check_row_scale_taps(u, src_width);
    const size_t x = static_cast<size_t>(u >> 16) * 3;
    const LaneWeights w = lane_weights(static_cast<uint32_t>(u) & 0xffff, fy, left);
    const __m128i upper = _mm_mulhi_epu16(widen(load6(row0 + x)), w.upper);
    const __m128i lower = _mm_mulhi_epu16(widen(load6(row1 + x)), w.lower);
    const __m128i q = tap_sum<6>(upper, lower);
    const __m128i r = _mm_srli_epi16(_mm_mulhi_epu16(q, widen(load3(dst))), 7);
    store3(dst, _mm_packus_epi16(r, r));  // values up to 511: the pack's saturation is min(255, .)
    u = advance(u, du);
  }
}

#else

bool span_simd_built() { return false; }

void mmx_span_blend(uint8_t* dst, int count, const uint8_t* src, int src_width, int src_height,
                    int32_t u, int32_t v, int32_t du, int32_t dv) {
  span_blend_plain(dst, count, src, src_width, src_height, u, v, du, dv);
}
void mmx_span_blend_bilinear(uint8_t* dst, int count, const uint8_t* src, int src_width,
                             int src_height, int32_t u, int32_t v, int32_t du, int32_t dv) {
  span_blend_bilinear_plain(dst, count, src, src_width, src_height, u, v, du, dv);
}
void mmx_row_scale(uint8_t* dst, int count, const uint8_t* src, int src_width, int32_t u,
                   int32_t v, int32_t du) {
  span_row_scale_plain(dst, count, src, src_width, u, v, du);
}

#endif
