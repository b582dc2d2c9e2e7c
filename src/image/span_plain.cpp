// The span writers as plain loops over the integer formulas; the SIMD writers must match
// them bit for bit.
#include <cassert>
#include <cstddef>

#include "image/span.h"
#include "image/span_math.h"

using namespace span;

namespace {

// Each byte is widened to 16 bits and weighted by a or 255 - a, and the high byte of the sum is
// stored. With a = 128, a source byte of 200 contributes 25800 and a target byte of 100
// contributes 12799; 38599 >> 8 stores 150.
void blend_pixel(uint8_t* d, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t a) {
  if (a == 0) return;
  // A shortcut with the formula's own result: at a = 255 a source byte of 255 would become 65534,
  // whose high byte is still 255, and the target would add nothing.
  if (a == 255) {
    d[0] = static_cast<uint8_t>(s0);
    d[1] = static_cast<uint8_t>(s1);
    d[2] = static_cast<uint8_t>(s2);
    return;
  }
  const uint32_t wa = W(a), wb = W(255 - a);
  const uint32_t s[3] = {s0, s1, s2};
  for (int c = 0; c < 3; c++) d[c] = static_cast<uint8_t>(sat(H(W(s[c]) * wa) + H(W(d[c]) * wb)) >> 8);
}

// q = the saturated weighted sum of four taps, in the order the formula adds them.
uint32_t bilinear_sum(uint32_t t00, uint32_t t01, uint32_t t11, uint32_t t10, const Weights& w) {
  uint32_t q = H(W(t00) * w.w00);
  q = sat(q + H(W(t01) * w.w01));
  q = sat(q + H(W(t11) * w.w11));
  return sat(q + H(W(t10) * w.w10));
}

}  // namespace

// Coordinates are clamped for each pixel, so a span that runs past the source repeats its edge
// texels.
void span_blend_plain(uint8_t* dst, int count, const uint8_t* src, int src_width, int src_height,
                      int32_t u, int32_t v, int32_t du, int32_t dv) {
  if (!dst || !src || src_width <= 0 || src_height <= 0) return;
  for (int i = 0; i < count; i++, dst += 3) {
    const uint8_t* t = src + (static_cast<size_t>(nearest_texel(v, src_height)) * src_width +
                              nearest_texel(u, src_width)) * 4;
    blend_pixel(dst, t[0], t[1], t[2], t[3]);
    u = advance(u, du);
    v = advance(v, dv);
  }
}

void span_blend_bilinear_plain(uint8_t* dst, int count, const uint8_t* src, int src_width,
                               int src_height, int32_t u, int32_t v, int32_t du, int32_t dv) {
  if (!dst || !src || src_width <= 0 || src_height <= 0) return;
  const size_t stride = static_cast<size_t>(src_width) * 4;
  for (int i = 0; i < count; i++, dst += 3) {
    // Samples are centred half a texel in. In a source four texels wide, u = 0x18000 gives column
    // 1 with fraction 0, and u = 0x20000 gives columns 1 and 2 with fraction 32768.
    const BilinearAxis x = bilinear_axis(u, src_width), y = bilinear_axis(v, src_height);
    const Weights w = weights(x.f, y.f);
    const uint8_t* t00 = src + y.i0 * stride + x.i0 * 4;
    const uint8_t* t01 = src + y.i0 * stride + x.i1 * 4;
    const uint8_t* t10 = src + y.i1 * stride + x.i0 * 4;
    const uint8_t* t11 = src + y.i1 * stride + x.i1 * 4;
    uint32_t s[4];
    // Alpha is interpolated like the colours, and the blend then uses the interpolated value.
    for (int c = 0; c < 4; c++) s[c] = bilinear_sum(t00[c], t01[c], t11[c], t10[c], w) >> 8;
    blend_pixel(dst, s[0], s[1], s[2], s[3]);
    u = advance(u, du);
    v = advance(v, dv);
  }
}

void span_row_scale_plain(uint8_t* dst, int count, const uint8_t* src, int src_width, int32_t u,
                          int32_t v, int32_t du) {
  if (!dst || !src || src_width <= 0) return;
  assert(v >= 0);
  const size_t stride = static_cast<size_t>(src_width) * 3;
  const uint8_t* row0 = src + static_cast<size_t>(v >> 16) * stride;
  // No height is passed in, so the caller must make sure that this row exists too: it is read even
  // when fy is 0.
  const uint8_t* row1 = row0 + stride;
  const uint32_t fy = static_cast<uint32_t>(v) & 0xffff;
  for (int i = 0; i < count; i++, dst += 3) {
    check_row_scale_taps(u, src_width);
    const size_t x = static_cast<size_t>(u >> 16) * 3;
    const Weights w = weights(static_cast<uint32_t>(u) & 0xffff, fy);
    for (int c = 0; c < 3; c++) {
      uint32_t q = bilinear_sum(row0[x + c], row0[x + 3 + c], row1[x + 3 + c], row1[x + c], w);
      // Shifting by 7 instead of 8 doubles the product, so a target byte of 128 keeps the sample:
      // q = 25700 (a byte of 100) gives 12900 >> 7 = 100, while a target of 64 gives 50.
      uint32_t r = H(q * W(dst[c])) >> 7;
      dst[c] = static_cast<uint8_t>(r < 255 ? r : 255);
    }
    u = advance(u, du);
  }
}
