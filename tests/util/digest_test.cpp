/*
 * Checks RIPEMD-160 against published digests and the global random generator against
 * std::mt19937. A digest is made by init, any number of updates and final, and is read from the
 * state only after final.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "util/util.h"

namespace {

std::string hex(const uint8_t* d) {
  std::string s;
  char b[3];
  for (int i = 0; i < 20; i++) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

// The piece size must not be zero, or the loop would never advance. Empty input makes no update
// call at all.
std::string digest_in_pieces(const std::string& input, size_t piece) {
  Rmd160State st;
  rmd160_init(&st);
  for (size_t at = 0; at < input.size(); at += piece)
    rmd160_update(&st, input.data() + at, std::min(piece, input.size() - at));
  rmd160_final(&st);
  return hex(st.digest);
}

TEST(Rmd160, PublishedVectorsInAnyPieces) {
  // The hash works on 64-byte blocks, so pieces of 63, 64 and 65 bytes fall on either side of a
  // block's end. The 56-byte text needs a second block, since padding and length take at least 9
  // more bytes.
  struct {
    std::string input;
    const char* digest;
  } vectors[] = {
      {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
      {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
      {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
      {std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
  };
  for (auto& v : vectors)
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(1000001)})
      EXPECT_EQ(digest_in_pieces(v.input, piece), v.digest) << v.input.size() << " bytes in pieces of " << piece;
}

TEST(Rmd160, EqualsHexAcceptsEitherCaseAndFindsLastByte) {
  Rmd160State st;
  rmd160_init(&st);
  rmd160_update(&st, "abc", 3);
  rmd160_final(&st);
  EXPECT_EQ(1, rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0bfc", st.digest));
  EXPECT_EQ(1, rmd160_equals_hex("8EB208F7E05D987A9B044A8E98C6B087F15A0BFC", st.digest));
  // Only the last digit differs, so a comparison that stopped early would miss it.
  EXPECT_EQ(0, rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0bfd", st.digest));
  EXPECT_EQ(0, rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0b", st.digest)) << "short text";
  EXPECT_EQ(0, rmd160_equals_hex("", st.digest));
}

TEST(Mt19937, DrawsBeforeSeedingAreZeroThenMatchesStandard) {
  // This holds only while nothing in the process has called mt_seed yet.
  for (int i = 0; i < 5; i++) EXPECT_EQ(mt_next(), 0u);
  for (uint32_t seed : {5489u, 0u, 12345u}) {
    mt_seed(seed);
    std::mt19937 reference(seed);
    if (seed == 5489u) {
      EXPECT_EQ(mt_next(), 3499211612u);
      // Skips the value just drawn so that both generators stay in step.
      reference();
    }
    for (int i = 0; i < 2000; i++) ASSERT_EQ(mt_next(), reference()) << "seed " << seed << " draw " << i;
  }
}

}  // namespace
