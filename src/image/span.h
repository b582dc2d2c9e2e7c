// Span writers for the software-composited ground textures, and the processor probe
// that tells the compositing code whether to use them.
//
// Contract:
// - Destination spans are RGB, 3 bytes per pixel. The blenders read RGBA sources (rows of
//   src_width pixels); the row scale reads RGB rows. Coordinates are signed 16.16 fixed
//   point, advanced per pixel by du / dv with 32-bit wrap-around.
// - Every writer computes its integer formula exactly, on every processor: W(b) = b*257,
//   H(x) = x >> 16 for a product of two 16-bit values, sat(x) = min(x, 65535) after each
//   16-bit addition. The mmx_ writers use packed 16-bit SIMD where the build has it; the
//   span_*_plain writers are the same formulas in plain loops, with identical results.
// - Blending texel (s, a) over pixel d: a = 0 keeps d, a = 255 copies s, otherwise each
//   channel is sat(H(W(s) W(a)) + H(W(d) W(255 - a))) >> 8.
// - mmx_span_blend: nearest texel (u >> 16, v >> 16), each clamped into the source.
// - mmx_span_blend_bilinear: (u, v) shifted by half a texel and clamped so that the right
//   and lower neighbours exist (a source 1 texel wide or high repeats its only column or
//   row); the four taps weighted by H products of the 16-bit fractions.
// - mmx_row_scale: multiplies each destination channel by twice a bilinear sample of rows
//   (v >> 16) and (v >> 16) + 1 at (u >> 16, u >> 16 + 1), min 255. It does not clamp: the
//   caller keeps both taps of every pixel inside the source (asserted in debug builds).
// - Null pointers, count <= 0 or an empty source write nothing.
// - mmx_available: 0 at start; mmx_detect sets it from CPUID leaf 1 (EDX bit 23; always 0
//   off x86) and logs "This CPU does not have MMX!\n" without it. mmx_disable ("--nommx")
//   clears it, logging "Ignoring MMX\n" when it was set. Main thread, at start-up.
#pragma once
#include <cstdint>

extern int mmx_available;

// Probes the processor, sets mmx_available and returns it.
int mmx_detect();
// The probe's decision from the feature bits (EDX of CPUID leaf 1, or 0 when there is no
// such leaf): sets mmx_available, logs when MMX is absent, returns the flag.
int mmx_detect_from_features(uint32_t edx);
void mmx_disable();

void mmx_span_blend(uint8_t* dst, int count, const uint8_t* src, int src_width, int src_height,
                    int32_t u, int32_t v, int32_t du, int32_t dv);
void mmx_span_blend_bilinear(uint8_t* dst, int count, const uint8_t* src, int src_width,
                             int src_height, int32_t u, int32_t v, int32_t du, int32_t dv);
void mmx_row_scale(uint8_t* dst, int count, const uint8_t* src, int src_width, int32_t u,
                   int32_t v, int32_t du);

void span_blend_plain(uint8_t* dst, int count, const uint8_t* src, int src_width, int src_height,
                      int32_t u, int32_t v, int32_t du, int32_t dv);
void span_blend_bilinear_plain(uint8_t* dst, int count, const uint8_t* src, int src_width,
                               int src_height, int32_t u, int32_t v, int32_t du, int32_t dv);
void span_row_scale_plain(uint8_t* dst, int count, const uint8_t* src, int src_width, int32_t u,
                          int32_t v, int32_t du);

// True when the mmx_ writers run on SIMD in this build (otherwise they are the plain ones).
bool span_simd_built();
