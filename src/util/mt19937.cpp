// MT19937, one word at a time; all words 0 before the first seed, so draws give 0.
#include "util/util.h"

MtState mt_state;

void mt_seed(uint32_t seed) {
  mt_state.words[0] = seed;
  for (uint32_t i = 1; i < 624; i++) {
    uint32_t prev = mt_state.words[i - 1];
    mt_state.words[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
  }
  mt_state.index = 624;
}

uint32_t mt_next() {
  if (mt_state.index >= 624) mt_state.index = 0;
  int k = mt_state.index;
  uint32_t* w = mt_state.words;
  uint32_t y = (w[k] & 0x80000000u) | (w[(k + 1) % 624] & 0x7fffffffu);
  w[k] = w[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0u);
  mt_state.index = k + 1;
  y = w[k];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}
