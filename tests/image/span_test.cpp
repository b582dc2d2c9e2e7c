// The span writers against a reference written straight from their formulas, on tables
// of cases; both the SIMD and the plain writers must match it byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/span.h"

namespace {

using Bytes = std::vector<uint8_t>;
using SpanFn = void (*)(uint8_t*, int, const uint8_t*, int, int, int32_t, int32_t, int32_t, int32_t);
using RowFn = void (*)(uint8_t*, int, const uint8_t*, int, int32_t, int32_t, int32_t);

// Runs the SIMD and the plain span writers on the same input and compares whole destination
// buffers with a slow reference. Coordinates are 16.16 fixed point, sources have four bytes per
// pixel for the blenders and three for the row scaler, and destinations have three. A test makes a
// noisy source and destination, lets the reference work on one copy and each writer on another,
// and expects equal bytes, including the guard bytes behind the span. Fixed values worked out by
// hand come first, so that the reference is not the sole authority.
struct Writers {
  const char* name;
  SpanFn nearest, bilinear;
  RowFn row_scale;
};
const Writers WRITERS[] = {
    {"mmx", mmx_span_blend, mmx_span_blend_bilinear, mmx_row_scale},
    {"plain", span_blend_plain, span_blend_bilinear_plain, span_row_scale_plain},
};

// ---- the reference: one pixel at a time, 64-bit arithmetic, no shared code ----

int64_t W(int64_t b) { return b * 257; }
// Keeps the high half of a 16 by 16 bit product. The largest, 65535*65535, gives 65534, so a
// multiplication by full weight loses a little.
int64_t H(int64_t x) { return x >> 16; }
int64_t sat(int64_t x) { return x > 65535 ? 65535 : x; }
int64_t clamp64(int64_t x, int64_t lo, int64_t hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Source and destination are widened to 16 bits, weighted, added and cut to the high byte. For 200
// at alpha 128 over 0 that is 51400*32896 >> 16 = 25800, and >> 8 leaves 100. The shortcuts at
// alpha 0 and 255 agree with the formula: for c from 1 to 255, 257c*65535 >> 16 is 257c - 1, whose
// high byte is still c.
void ref_blend_pixel(uint8_t* d, const int64_t s[4]) {
  int64_t a = s[3];
  for (int c = 0; c < 3; c++) {
    if (a == 0) continue;
    d[c] = a == 255 ? uint8_t(s[c]) : uint8_t(sat(H(W(s[c]) * W(a)) + H(W(d[c]) * W(255 - a))) >> 8);
  }
}

// Signed overflow is undefined in C++, so the sum is made in unsigned arithmetic, where it wraps.
// The cases that step past the ends of the 32-bit range depend on this.
int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Coordinates outside the picture take the nearest edge texel. The shift rounds down, so u =
// -300000 gives -5, which is clamped to 0. Stepping comes after the pixel is drawn, so the first
// pixel samples exactly at u and v.
void ref_nearest(uint8_t* dst, int count, const uint8_t* src, int w, int h, int32_t u, int32_t v,
                 int32_t du, int32_t dv) {
  for (int i = 0; i < count; i++) {
    int64_t x = clamp64(u >> 16, 0, w - 1), y = clamp64(v >> 16, 0, h - 1);
    const uint8_t* t = src + (y * w + x) * 4;
    int64_t s[4] = {t[0], t[1], t[2], t[3]};
    ref_blend_pixel(dst + 3 * i, s);
    u = wrap_add(u, du);
    v = wrap_add(v, dv);
  }
}

// The four-tap sum of both bilinear writers, added in the order T00, T01, T11, T10.
int64_t ref_taps(int64_t t00, int64_t t01, int64_t t11, int64_t t10, int64_t fx, int64_t fy) {
  // The four weights come from 16-bit fractions and add up to slightly less than 65536. With both
  // fractions 0 the first weight is 65535*65535 >> 16 = 65534, and a tap of 255 gives 65535*65534
  // >> 16 = 65533, whose high byte is still 255.
  int64_t w00 = H((65535 - fx) * (65535 - fy)), w01 = H(fx * (65535 - fy));
  int64_t w11 = H(fx * fy), w10 = H((65535 - fx) * fy);
  int64_t q = sat(H(W(t00) * w00) + H(W(t01) * w01));
  q = sat(q + H(W(t11) * w11));
  return sat(q + H(W(t10) * w10));
}

void ref_bilinear(uint8_t* dst, int count, const uint8_t* src, int w, int h, int32_t u, int32_t v,
                  int32_t du, int32_t dv) {
  for (int i = 0; i < count; i++) {
    // Half a texel is taken off so that a texel's centre falls on a whole number, in 64 bits
    // because u may be near INT32_MIN. The upper limit keeps a right-hand neighbour in reach: for
    // w = 5 it is 262143, which is texel 3 with fraction 65535. For w = 1 the limit would be -1,
    // so it is raised to 0.
    int64_t su = clamp64(int64_t(u) - 32768, 0, std::max<int64_t>(0, int64_t(w - 1) * 65536 - 1));
    int64_t sv = clamp64(int64_t(v) - 32768, 0, std::max<int64_t>(0, int64_t(h - 1) * 65536 - 1));
    int64_t x = su >> 16, y = sv >> 16;
    // A one-texel side has no neighbour; its weight is 0 there, so any tap would do.
    int64_t x1 = std::min<int64_t>(x + 1, w - 1), y1 = std::min<int64_t>(y + 1, h - 1);
    auto texel = [&](int64_t tx, int64_t ty) { return src + (ty * w + tx) * 4; };
    // Alpha is interpolated like the colours, and each result is cut to 8 bits before the blend.
    int64_t s[4];
    for (int c = 0; c < 4; c++)
      s[c] = ref_taps(texel(x, y)[c], texel(x1, y)[c], texel(x1, y1)[c], texel(x, y1)[c], su & 0xffff,
                      sv & 0xffff) >> 8;
    ref_blend_pixel(dst + 3 * i, s);
    u = wrap_add(u, du);
    v = wrap_add(v, dv);
  }
}

// Unlike the blenders this neither clamps nor shifts by half a texel, so the caller must keep x +
// 1 and row + 1 inside the source. v is not stepped: the whole span lies between the same two
// rows.
void ref_row_scale(uint8_t* dst, int count, const uint8_t* src, int w, int32_t u, int32_t v, int32_t du) {
  int64_t row = v >> 16, fy = v & 0xffff;
  for (int i = 0; i < count; i++) {
    int64_t x = u >> 16, fx = u & 0xffff;
    auto tap = [&](int64_t tx, int64_t ty, int c) { return src[(ty * w + tx) * 3 + c]; };
    for (int c = 0; c < 3; c++) {
      int64_t q = ref_taps(tap(x, row, c), tap(x + 1, row, c), tap(x + 1, row + 1, c), tap(x, row + 1, c), fx, fy);
      // The last shift is 7 and not 8, which doubles the product: a source of 128 leaves the
      // destination nearly as it was, and a brighter one can pass 255, hence the limit. With
      // source 128 and destination 150, q is 32894, 32894*38550 >> 16 is 19349, and >> 7 gives
      // 151.
      dst[3 * i + c] = uint8_t(std::min<int64_t>(255, H(q * W(dst[3 * i + c])) >> 7));
    }
    u = wrap_add(u, du);
  }
}

// ---- fixtures ----

// Deterministic noise with alpha biased towards 0 and 255, where the blend takes shortcuts.
Bytes noise_rgba(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(size_t(w) * h * 4);
  for (size_t i = 0; i < b.size(); i++) b[i] = uint8_t(rng());
  // About a quarter of the pixels become fully transparent and another quarter opaque; the rest
  // keep their random alpha.
  for (size_t i = 3; i < b.size(); i += 4) {
    unsigned pick = rng() % 4;
    if (pick == 0) b[i] = 0;
    if (pick == 1) b[i] = 255;
  }
  return b;
}
Bytes noise_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// A destination span with guard bytes after it, which no writer may touch.
constexpr int GUARD = 8;
// Guard bytes are noise like the rest, so comparing the whole vector also catches a write behind
// the span.
Bytes destination(int count, unsigned seed) { return noise_bytes(size_t(count) * 3 + GUARD, seed); }

struct SpanCase {
  const char* what;
  int w, h, count;
  int32_t u, v, du, dv;
};

// The wrapping cases jump across the picture in mid-span. With u = INT32_MAX - 100000 and a step
// of 40000, the third step overflows to a large negative number, so the fourth pixel comes from
// the left edge after three from the right.
const SpanCase SPAN_CASES[] = {
    {"count 0", 5, 3, 0, 0, 0, 65536, 0},
    {"count 1", 5, 3, 1, 70000, 90000, 65536, 0},
    {"odd count inside", 7, 7, 7, 12345, 54321, 40000, 17000},
    {"magnified", 5, 3, 33, 1000, 30000, 6000, 3001},
    {"minified", 16, 16, 9, 0, 0, 131072 + 777, 65536 + 999},
    {"starts left and above", 5, 3, 11, -300000, -90000, 50000, 30000},
    {"runs past right and bottom", 5, 3, 13, 200000, 100000, 90000, 40000},
    {"steps backwards", 6, 4, 17, 6 * 65536 + 500, 4 * 65536, -45000, -20000},
    {"one texel", 1, 1, 5, -65536, 65536, 30000, 30000},
    {"one column", 1, 9, 7, 40000, 0, 20000, 70000},
    {"one row", 9, 1, 7, 0, 40000, 70000, 20000},
    {"u wraps past INT32_MAX", 4, 4, 6, INT32_MAX - 100000, 65536, 40000, 0},
    {"v wraps below INT32_MIN", 4, 4, 6, 65536, INT32_MIN + 70000, 0, -40000},
    {"near INT32_MIN", 3, 3, 3, INT32_MIN, INT32_MIN + 1, 1, 1},
    {"wide steps", 64, 8, 21, 3 * 65536 + 11, 2 * 65536 + 7, 3 * 65536 + 9999, 65536 / 3},
};

std::string describe(const SpanCase& c, const char* writer) {
  return std::string(writer) + ": " + c.what;
}

// ---- the Part's fixed values ----

TEST(SpanBlend, AlphaZeroKeepsAndAlphaOpaqueCopies) {
  for (const Writers& wr : WRITERS) {
    for (SpanFn fn : {wr.nearest, wr.bilinear}) {
      // Both pictures share their colours and differ in alpha alone, so the two calls show what
      // alpha by itself decides.
      Bytes clear = noise_rgba(4, 4, 1), opaque = clear;
      for (size_t i = 3; i < clear.size(); i += 4) clear[i] = 0, opaque[i] = 255;
      Bytes dst = destination(16, 2), before = dst;
      fn(dst.data(), 16, clear.data(), 4, 4, 0, 0, 16384, 16384);
      EXPECT_EQ(dst, before) << wr.name;

      // Texel centres, stepped one texel along row 1: a plain copy of that row.
      fn(dst.data(), 4, opaque.data(), 4, 4, 32768, 65536 + 32768, 65536, 0);
      for (int x = 0; x < 4; x++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(dst[3 * x + c], opaque[(4 + x) * 4 + c]) << wr.name << " x " << x;
      // The second call drew four pixels, 12 bytes. What follows must still be as it was before
      // the first call, which changed nothing.
      EXPECT_TRUE(std::equal(dst.begin() + 12, dst.end(), before.begin() + 12)) << wr.name;
    }
  }
}

TEST(SpanBlend, HalfAlphaOverBlack) {
  const uint8_t texel[4] = {200, 100, 0, 128};
  for (const Writers& wr : WRITERS) {
    for (SpanFn fn : {wr.nearest, wr.bilinear}) {
      uint8_t dst[3] = {0, 0, 0};
      // On a 1x1 picture any coordinate lands on the single texel, so zeros will do here.
      fn(dst, 1, texel, 1, 1, 0, 0, 0, 0);
      EXPECT_EQ(dst[0], 100) << wr.name;
      EXPECT_EQ(dst[1], 50) << wr.name;
      EXPECT_EQ(dst[2], 0) << wr.name;
    }
  }
}

// With du = 65536 and dv = 0 the nearest blender copies row 0; with dv = 65536 as well it
// advances v too and walks the diagonal.
TEST(SpanBlend, NearestUnitStepsCopyRowOrDiagonal) {
  const int w = 6, h = 6;
  Bytes src = noise_rgba(w, h, 3);
  // Opaque texels turn the blend into a copy, so the expected bytes can be read straight from the
  // source.
  for (size_t i = 3; i < src.size(); i += 4) src[i] = 255;
  for (const Writers& wr : WRITERS) {
    for (int32_t dv : {0, 65536}) {
      Bytes dst = destination(5, 4);
      wr.nearest(dst.data(), 5, src.data(), w, h, 0, 0, 65536, dv);
      for (int i = 0; i < 5; i++) {
        int y = dv ? i : 0;
        for (int c = 0; c < 3; c++)
          EXPECT_EQ(dst[3 * i + c], src[(y * w + i) * 4 + c]) << wr.name << " dv " << dv << " pixel " << i;
      }
    }
  }
}

TEST(SpanBlend, BilinearOnTexelCentreIsExact) {
  // Every byte value, at centres of both rows of the texel's neighbourhood.
  const int w = 256;
  Bytes src(size_t(w) * 2 * 4);
  for (int x = 0; x < w; x++)
    for (int y = 0; y < 2; y++) {
      uint8_t* t = &src[(y * w + x) * 4];
      // The blue value depends on y, so a sample from the wrong row is noticed; red and green are
      // the same in both rows.
      t[0] = uint8_t(x), t[1] = uint8_t(255 - x), t[2] = uint8_t(x * 7 + y), t[3] = 255;
    }
  for (const Writers& wr : WRITERS) {
    for (int y = 0; y < 2; y++) {
      Bytes dst(w * 3, 9);
      // The last column and the second row reach the upper limit: there the left texel is 254 with
      // fraction 65535, so its own weight is 0 and the right one gets 65534. The result must still
      // be exact.
      wr.bilinear(dst.data(), w, src.data(), w, 2, 32768, y * 65536 + 32768, 65536, 0);
      for (int x = 0; x < w; x++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(dst[3 * x + c], src[(y * w + x) * 4 + c]) << wr.name << " x " << x;
    }
    // Alpha is interpolated as exactly: a centre sample blends like the nearest texel.
    for (int a = 0; a < 256; a++) {
      // The second texel is black and transparent; any weight given to it would show in the blend.
      const uint8_t texel[8] = {255, 90, 3, uint8_t(a), 0, 0, 0, 0};
      uint8_t near[3] = {17, 130, 250}, bil[3] = {17, 130, 250};
      wr.nearest(near, 1, texel, 2, 1, 0, 0, 0, 0);
      wr.bilinear(bil, 1, texel, 2, 1, 32768, 32768, 0, 0);
      ASSERT_EQ(std::string(near, near + 3), std::string(bil, bil + 3)) << wr.name << " alpha " << a;
    }
  }
}

TEST(SpanRowScale, GreyAndWhiteSources) {
  struct {
    uint8_t s;
    std::array<uint8_t, 3> expected;
  } cases[] = {{128, {100, 151, 201}}, {255, {200, 255, 255}}, {0, {0, 0, 0}}, {64, {50, 75, 100}}};
  for (const Writers& wr : WRITERS) {
    for (auto& c : cases) {
      // A uniform source makes the fractions irrelevant, but it needs two columns and two rows
      // because four texels are read for one pixel.
      Bytes src(2 * 2 * 3, c.s);
      std::array<uint8_t, 3> dst = {100, 150, 200};
      wr.row_scale(dst.data(), 1, src.data(), 2, 0, 0, 0);
      EXPECT_EQ(dst, c.expected) << wr.name << " source " << int(c.s);
    }
  }
}

// ---- whole spans against the reference ----

TEST(SpanBlend, SpansMatchReference) {
  for (const SpanCase& c : SPAN_CASES) {
    Bytes src = noise_rgba(c.w, c.h, 11 + c.w * 31 + c.count);
    Bytes start = destination(c.count, 12 + c.count);
    // Blending reads the destination, so the reference and each writer have to begin from the same
    // bytes.
    Bytes near_expected = start, bil_expected = start;
    ref_nearest(near_expected.data(), c.count, src.data(), c.w, c.h, c.u, c.v, c.du, c.dv);
    ref_bilinear(bil_expected.data(), c.count, src.data(), c.w, c.h, c.u, c.v, c.du, c.dv);
    for (const Writers& wr : WRITERS) {
      Bytes dst = start;
      wr.nearest(dst.data(), c.count, src.data(), c.w, c.h, c.u, c.v, c.du, c.dv);
      EXPECT_EQ(dst, near_expected) << "nearest " << describe(c, wr.name);
      dst = start;
      wr.bilinear(dst.data(), c.count, src.data(), c.w, c.h, c.u, c.v, c.du, c.dv);
      EXPECT_EQ(dst, bil_expected) << "bilinear " << describe(c, wr.name);
    }
  }
}

// Many random samples: fractions, alphas and destinations the tables would not reach.
TEST(SpanBlend, RandomSamplesMatchReferenceAndEachOther) {
  std::mt19937 rng(77);
  for (int round = 0; round < 300; round++) {
    int w = 1 + int(rng() % 9), h = 1 + int(rng() % 9), count = int(rng() % 40);
    Bytes src = noise_rgba(w, h, rng());
    // Start positions run from one texel before the picture to almost one past its end, so the
    // clamping at both edges takes part.
    int32_t u = int32_t(rng() % (uint32_t(w + 2) << 16)) - 65536;
    int32_t v = int32_t(rng() % (uint32_t(h + 2) << 16)) - 65536;
    // Steps go up to about one and a half texels in either direction, which covers magnified,
    // minified and mirrored spans.
    int32_t du = int32_t(rng() % 200000) - 100000, dv = int32_t(rng() % 200000) - 100000;
    Bytes start = destination(count, rng());
    Bytes near_expected = start, bil_expected = start;
    ref_nearest(near_expected.data(), count, src.data(), w, h, u, v, du, dv);
    ref_bilinear(bil_expected.data(), count, src.data(), w, h, u, v, du, dv);
    for (const Writers& wr : WRITERS) {
      Bytes dst = start;
      wr.nearest(dst.data(), count, src.data(), w, h, u, v, du, dv);
      ASSERT_EQ(dst, near_expected) << "nearest " << wr.name << " round " << round;
      dst = start;
      wr.bilinear(dst.data(), count, src.data(), w, h, u, v, du, dv);
      ASSERT_EQ(dst, bil_expected) << "bilinear " << wr.name << " round " << round;
    }
  }
}

TEST(SpanRowScale, SpansMatchReference) {
  // These cases have to stay inside the source by themselves. Stepping backwards, u starts at
  // 458751 and ends at 458751 - 5*70000 = 108751, still above 0, and its first right-hand tap is
  // column 7, the last of 8.
  struct RowCase {
    const char* what;
    int w, h, count;
    int32_t u, v, du;
  } cases[] = {
      {"count 0", 4, 2, 0, 0, 0, 65536},
      {"count 1 at a corner", 2, 2, 1, 0, 0, 0},
      {"odd count, fractions", 9, 4, 7, 12345, 2 * 65536 + 40000, 65536 + 3000},
      {"magnified", 5, 3, 25, 65536 / 3, 65536 + 65535, 9000},
      {"steps backwards", 8, 2, 6, 6 * 65536 + 65535, 65535, -70000},
      {"last pair of columns and rows", 6, 5, 1, 4 * 65536 + 65535, 3 * 65536 + 65535, 0},
  };
  for (auto& c : cases) {
    Bytes src = noise_bytes(size_t(c.w) * c.h * 3, 21 + c.w);
    Bytes start = destination(c.count, 22 + c.count), expected = start;
    ref_row_scale(expected.data(), c.count, src.data(), c.w, c.u, c.v, c.du);
    for (const Writers& wr : WRITERS) {
      Bytes dst = start;
      wr.row_scale(dst.data(), c.count, src.data(), c.w, c.u, c.v, c.du);
      EXPECT_EQ(dst, expected) << c.what << " (" << wr.name << ")";
    }
  }
  std::mt19937 rng(5);
  for (int round = 0; round < 300; round++) {
    int w = 2 + int(rng() % 8), h = 2 + int(rng() % 4), count = int(rng() % 24);
    Bytes src = noise_bytes(size_t(w) * h * 3, rng());
    // Every pixel keeps both taps inside: u within [0, w - 1) for the whole span.
    int32_t limit = (w - 1) * 65536;
    // The step is below limit / count, so count - 1 steps stay below limit and the modulus of the
    // next line is positive. For w = 2 and count = 23, limit is 65536 and du at most 2848; 22
    // steps make 62656, which leaves 2880 start positions.
    int32_t du = count > 1 ? int32_t(rng() % uint32_t(limit / count)) : 0;
    int32_t u = int32_t(rng() % uint32_t(limit - du * std::max(count - 1, 0)));
    // Staying below (h - 1) * 65536 keeps the second row, row + 1, inside the source.
    int32_t v = int32_t(rng() % uint32_t((h - 1) * 65536));
    Bytes start = destination(count, rng()), expected = start;
    ref_row_scale(expected.data(), count, src.data(), w, u, v, du);
    for (const Writers& wr : WRITERS) {
      Bytes dst = start;
      wr.row_scale(dst.data(), count, src.data(), w, u, v, du);
      ASSERT_EQ(dst, expected) << wr.name << " round " << round;
    }
  }
}

TEST(SpanBlend, EmptyArgumentsWriteNothing) {
  Bytes src = noise_rgba(2, 2, 8);
  for (const Writers& wr : WRITERS) {
    Bytes dst = destination(4, 9), before = dst;
    for (SpanFn fn : {wr.nearest, wr.bilinear}) {
      // In turn: a negative count, no source, a width of 0, a negative height and no destination.
      // None of them may write or read a pixel.
      fn(dst.data(), -3, src.data(), 2, 2, 0, 0, 1, 1);
      fn(dst.data(), 4, nullptr, 2, 2, 0, 0, 1, 1);
      fn(dst.data(), 4, src.data(), 0, 2, 0, 0, 1, 1);
      fn(dst.data(), 4, src.data(), 2, -1, 0, 0, 1, 1);
      fn(nullptr, 4, src.data(), 2, 2, 0, 0, 1, 1);
    }
    wr.row_scale(dst.data(), 0, src.data(), 2, 0, 0, 0);
    // The row scaler gets no source height, so a count of 0 and a missing source are what it is
    // tried with.
    wr.row_scale(dst.data(), 4, nullptr, 2, 0, 0, 0);
    EXPECT_EQ(dst, before) << wr.name;
  }
}

#if defined(__SSE2__)
// Without this check the comparisons above could pass even if the SIMD code had been left out of
// the build.
TEST(SpanBlend, SimdPathIsBuiltOnSse2) { EXPECT_TRUE(span_simd_built()); }
#endif

}  // namespace
