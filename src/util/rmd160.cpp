// RIPEMD-160 (Dobbertin, Bosselaers, Preneel): two parallel lines of five rounds.
#include "util/util.h"

#include <cstdio>
#include <cstring>

namespace {

// Step j of the left line adds message word R_LEFT[j]; each row of sixteen steps is one round and
// uses every word once.
constexpr uint8_t R_LEFT[80] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
    10, 6, 15, 3,  12, 0,  9,  5,  2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
    2, 7, 0,  6,  13, 11, 5,  12, 1,  9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
    14, 5, 6,  2,  4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr uint8_t R_RIGHT[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,
    0,  13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,  15, 5,  1,  3,  7,  14, 6,  9,
    11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3,  11, 15, 0,  5,  12, 2,  13,
    9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
// All rotations in both shift tables lie between 5 and 15, which keeps them inside the range rol
// needs.
constexpr uint8_t S_LEFT[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
    11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
    14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
    8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t S_RIGHT[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
    12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
    12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
    12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t K_LEFT[5] = {0x00000000, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xa953fd4e};
constexpr uint32_t K_RIGHT[5] = {0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x7a6d76e9, 0x00000000};

// n must be 1 to 31, because for 0 the right shift would be by 32, which is undefined.
constexpr uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr uint32_t f(int round, uint32_t x, uint32_t y, uint32_t z) {
  switch (round) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    case 3: return (x & z) | (y & ~z);
    default: return x ^ (y | ~z);
  }
}

void compress(uint32_t h[5], const uint8_t block[64]) {
  uint32_t x[16];
  // Words are built low byte first whatever the machine's byte order: bytes 1, 2, 3, 4 give
  // 0x04030201.
  for (int i = 0; i < 16; i++)
    x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 |
           uint32_t(block[4 * i + 2]) << 16 | uint32_t(block[4 * i + 3]) << 24;
  uint32_t al = h[0], bl = h[1], cl = h[2], dl = h[3], el = h[4];
  uint32_t ar = h[0], br = h[1], cr = h[2], dr = h[3], er = h[4];
  for (int j = 0; j < 80; j++) {
    int round = j / 16;
    // t needs all five old registers, so it is computed before they shift. Each register below
    // then takes its neighbour's value before that neighbour is overwritten.
    uint32_t t = rol(al + f(round, bl, cl, dl) + x[R_LEFT[j]] + K_LEFT[round], S_LEFT[j]) + el;
    al = el;
    el = dl;
    dl = rol(cl, 10);
    cl = bl;
    bl = t;
    t = rol(ar + f(4 - round, br, cr, dr) + x[R_RIGHT[j]] + K_RIGHT[round], S_RIGHT[j]) + er;
    ar = er;
    er = dr;
    dr = rol(cr, 10);
    cr = br;
    br = t;
  }
  // The new h[0] waits in t because the old h[0] is still needed for h[4].
  uint32_t t = h[1] + cl + dr;
  h[1] = h[2] + dl + er;
  h[2] = h[3] + el + ar;
  h[3] = h[4] + al + br;
  h[4] = h[0] + bl + cr;
  h[0] = t;
}

}  // namespace

// Must run before the first update and again before each new message, since rmd160_final leaves
// the chain changed.
Rmd160State* rmd160_init(Rmd160State* state) {
  std::memset(state, 0, sizeof *state);
  state->chain[0] = 0x67452301;
  state->chain[1] = 0xefcdab89;
  state->chain[2] = 0x98badcfe;
  state->chain[3] = 0x10325476;
  state->chain[4] = 0xc3d2e1f0;
  return state;
}

void rmd160_update(Rmd160State* state, const void* bytes, size_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  // Counts bytes in two 32-bit halves. A sum smaller than the old low half means it wrapped:
  // 0xffffffff plus 2 gives 1 and carries 1.
  uint32_t low = state->count_low + static_cast<uint32_t>(length);
  state->count_high += static_cast<uint32_t>(static_cast<uint64_t>(length) >> 32) +
                       (low < state->count_low ? 1 : 0);
  state->count_low = low;
  while (length > 0) {
    // With 60 bytes buffered, an input of 10 first adds 4 and completes a block, and the other 6
    // start the next one.
    size_t take = 64 - static_cast<size_t>(state->buffered);
    if (take > length) take = length;
    std::memcpy(state->buffer + state->buffered, p, take);
    state->buffered += static_cast<int>(take);
    p += take;
    length -= take;
    // Compressing as soon as the block is full keeps buffered at 0 to 63 between calls, which the
    // padding sum in rmd160_final relies on.
    if (state->buffered == 64) {
      compress(state->chain, state->buffer);
      state->buffered = 0;
    }
  }
}

void rmd160_final(Rmd160State* state) {
  // The bit length must be taken before padding, because the updates below add to the counts.
  uint64_t bits = (uint64_t(state->count_high) << 32 | state->count_low) << 3;
  uint8_t pad[72] = {0x80};
  // Fills up to byte 56 of a block, leaving 8 for the length: 3 buffered bytes get 53 of padding,
  // and 60 get 60, running into a second block. The result is 1 to 64, so the 0x80 byte is always
  // included.
  size_t pad_len = state->buffered < 56 ? 56 - state->buffered : 120 - state->buffered;
  uint8_t length_bytes[8];
  for (int i = 0; i < 8; i++) length_bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  uint32_t saved_low = state->count_low, saved_high = state->count_high;
  rmd160_update(state, pad, pad_len);
  rmd160_update(state, length_bytes, 8);
  // Puts the counts back to the message's own length, without the padding.
  state->count_low = saved_low;
  state->count_high = saved_high;
  for (int i = 0; i < 5; i++)
    for (int b = 0; b < 4; b++) state->digest[4 * i + b] = static_cast<uint8_t>(state->chain[i] >> (8 * b));
}

// Accepts upper and lower case digits. The second character is read only when the first is not the
// terminator, so a short text returns 0 without reading past its end. Text after the twentieth
// pair is not looked at.
int rmd160_equals_hex(const char* text, const uint8_t digest[20]) {
  for (int i = 0; i < 20; i++) {
    unsigned value = 0;
    char pair[3] = {text[0], text[0] ? text[1] : '\0', 0};
    if (std::sscanf(pair, "%2x", &value) != 1 || value != digest[i]) return 0;
    text += pair[1] ? 2 : 1;
  }
  return 1;
}
