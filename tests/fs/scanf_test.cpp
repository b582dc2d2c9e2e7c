// fs_scanf against a table of inputs and formats. The number conversions are the
// game's own: rows marked unlike_libc read differently through strtof/strtod, so a swap
// to the C library is caught.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "fs/fs.h"
#include "support/temp_folder.h"

namespace {

struct Expect {
  char kind;  // 'i' int32, 'h' int16, 'f' float, 'd' double, 'L' long double, 's' text
  long double number;
  const char* text;
};

// The values list what is stored, in order, and can be longer than the result suggests: "1 2 y"
// against "%d %d z" stores two numbers and still returns -1 because the literal z fails.
struct ScanCase {
  const char* input;
  const char* format;
  int result;
  std::vector<Expect> values;
  int next;  // the byte fs_getc gives afterwards, -1 for the end
  bool unlike_libc = false;
};

Expect I(long double v) { return {'i', v, nullptr}; }
Expect H(long double v) { return {'h', v, nullptr}; }
Expect F(long double v) { return {'f', v, nullptr}; }
Expect D(long double v) { return {'d', v, nullptr}; }
Expect L(long double v) { return {'L', v, nullptr}; }
Expect S(const char* t) { return {'s', 0, t}; }

// A conversion that meets a wrong byte returns the count so far: "12 x" with "%d %d" gives 1 and
// leaves 'x'. %i reads prefixes, so "09" is octal 0 with '9' left, while %x reads "0x1F" as 0 and
// leaves 'x'. A width counts signs and prefixes too: "%1d" uses up its one character on the '-' of
// "-5".
const std::vector<ScanCase> cases = {
    // Counting, end of input and literals.
    {"12 x", "%d %d", 1, {I(12)}, 'x'},
    {"QV06 1 2 3 4", "QV05 %d %d %d %d", -1, {}, '6'},
    {"1 2 y", "%d %d z", -1, {I(1), I(2)}, 'y'},
    {"12", "%d,", -1, {I(12)}, -1},
    {"", "%d", -1, {}, -1},
    {"  \n\n \t", "%d", -1, {}, -1},
    {"abc", "%d", 0, {}, 'a'},
    {"\r\v\f7", " %d", 1, {I(7)}, -1},
    {"1 2", "%*d %d", 1, {I(2)}, -1},
    {"5 6", "%d %y", 1, {I(5)}, '6'},
    {"x", "%%", -1, {}, 'x'},
    // Integers: prefixes, bases, widths, wrapping in 32 bits.
    {"0x1F", "%i", 1, {I(31)}, -1},
    {"017", "%i", 1, {I(15)}, -1},
    {"0", "%i", 1, {I(0)}, -1},
    {"-0x10", "%i", 1, {I(-16)}, -1},
    {"09", "%i", 1, {I(0)}, '9'},
    {"0xg", "%i", 0, {}, 'g'},
    {"0x1F", "%2i", 0, {}, '1'},
    {"0x1F", "%x", 1, {I(0)}, 'x'},
    {"ff FF", "%x %X", 2, {I(255), I(255)}, -1},
    {"777 8", "%o %o", 1, {I(511)}, '8'},
    {"+7", "%d", 1, {I(7)}, -1},
    {"-5", "%1d", 0, {}, '5'},
    {"12345", "%3d%d", 2, {I(123), I(45)}, -1},
    {"70000", "%hd", 1, {H(4464)}, -1},
    {"4294967297", "%ld", 1, {I(1)}, -1},
    {"-2147483648", "%d", 1, {I(-2147483648.0L)}, -1},
    {"99999999999999999999", "%d", 1, {I(1661992959)}, -1},
    // %f forms.
    {"-1.5e2", "%f", 1, {F(-150)}, -1},
    {".5", "%f", 1, {F(0.5)}, -1},
    {"3.", "%f", 1, {F(3)}, -1},
    {"2e", "%f", 1, {F(2)}, -1},
    {"2ex", "%f", 1, {F(2)}, 'x'},
    {"1.2.3", "%f", 1, {F(1.2L)}, '.'},
    {".", "%f", 1, {F(0)}, -1},
    {"-", "%f", 0, {}, -1},
    {"1.5 2.25 0.1", "%f %lf %Lf", 3, {F(1.5), D(2.25), L(0.1L)}, -1},
    {"1e99999999999", "%f", 1, {F(HUGE_VALL)}, -1},
    {"1e-99999999999", "%f", 1, {F(0)}, -1},
    {"0e99999", "%f", 1, {F(0)}, -1},
    {"1234", "%2f%f", 2, {F(12), F(34)}, -1},
    // Where extended precision and correct rounding part ways.
    {"16777217.000000000000000000001", "%f", 1, {F(16777216)}, -1, true},
    {"1.00000005960464477539062500001", "%f", 1, {F(1)}, -1, true},
    {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030074331909418106079"
     "101562500001e-46",
     "%f", 1, {F(0)}, -1, true},
    {"98637943564401725e-321", "%lf", 1, {D(0x1.15104d3533fd4p-1010)}, -1, true},
    // Texts, characters, sets and %n.
    {"# made by hand\nP3", " %1[#]%*[^\n]", 1, {S("#")}, '\n'},
    {"ab", "%3c", -1, {S("ab")}, -1},
    {"abcd", "%3c", 1, {S("abc")}, 'd'},
    {"abc def", "%15s%n", 1, {S("abc"), I(3)}, ' '},
    {"  abc", "%15s%hn", 1, {S("abc"), H(5)}, -1},
    {"abcdef", "%3s%3s", 2, {S("abc"), S("def")}, -1},
    {"   ", "%5s", -1, {}, -1},
    {"abc123", "%9[a-z]", 1, {S("abc")}, '1'},
    {"]]x", "%9[]]", 1, {S("]]")}, 'x'},
    {"a-b", "%9[a-]", 1, {S("a-")}, 'b'},
    {"xyz", "%9[^y]", 1, {S("x")}, 'y'},
    {"123", "%9[a-z]", 0, {}, '1'},
    {"", "%9[a-z]", -1, {}, -1},
    {"abc", "%9[abc", 0, {}, 'a'},
};

// Storage for one argument, whatever its conversion: the members share an address, so a slot's
// address fits each format. Its 64 bytes exceed the widest text in the table, 15 characters and a
// terminator.
union Slot {
  int32_t i;
  int16_t h;
  float f;
  double d;
  long double L;
  char s[64];
};

class ScanfTest : public ::testing::Test {
 protected:
  TempFolder tmp;
  // Each call writes the same input.txt again, so the tests close one File before opening the
  // next; closing is left to the caller.
  File* open_text(const char* text) {
    std::string path = tmp.write("input.txt", text);
    return fs_open(path.c_str(), "r");
  }
};

TEST_F(ScanfTest, ConversionsFollowTheTable) {
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(std::string("input \"") + c.input + "\" format \"" + c.format + "\"");
    File* f = open_text(c.input);
    ASSERT_NE(f, nullptr);
    Slot slots[4];
    // The zeros end the text of %c conversions even if fs_scanf adds no terminator.
    std::memset(slots, 0, sizeof slots);
    // No format stores more than four values, and a variadic call ignores the arguments it doesn't
    // use.
    EXPECT_EQ(fs_scanf(f, c.format, &slots[0], &slots[1], &slots[2], &slots[3]), c.result);
    for (size_t k = 0; k < c.values.size(); k++) {
      const Expect& e = c.values[k];
      const Slot& s = slots[k];
      switch (e.kind) {
        case 'i': EXPECT_EQ(s.i, static_cast<int32_t>(e.number)) << "value " << k; break;
        // Numbers that are too large wrap: 70000 is stored as 70000 - 65536 = 4464.
        case 'h': EXPECT_EQ(s.h, static_cast<int16_t>(e.number)) << "value " << k; break;
        // 16777217 and a tiny fraction lies just above the middle between the floats 16777216 and
        // 16777218. Correct rounding goes up; the table wants 16777216, as the fraction is lost
        // before the number is rounded to float.
        case 'f': EXPECT_EQ(s.f, static_cast<float>(e.number)) << "value " << k; break;
        case 'd': EXPECT_EQ(s.d, static_cast<double>(e.number)) << "value " << k; break;
        case 'L': EXPECT_EQ(s.L, e.number) << "value " << k; break;
        case 's': EXPECT_STREQ(s.s, e.text) << "value " << k; break;
      }
      // Checks the mark itself: if the C library gave the same value, the row would not tell the
      // two apart.
      if (c.unlike_libc && e.kind == 'f') {
        EXPECT_NE(std::strtof(c.input, nullptr), static_cast<float>(e.number));
      }
      if (c.unlike_libc && e.kind == 'd') {
        EXPECT_NE(std::strtod(c.input, nullptr), static_cast<double>(e.number));
      }
    }
    // Shows where reading stopped, so a conversion that takes a byte too many is caught even when
    // its value is right.
    EXPECT_EQ(fs_getc(f), c.next);
    fs_close(f);
  }
}

TEST_F(ScanfTest, SuppressedSetStoresNothingAndReadingGoesOn) {
  File* f = open_text("# comment\n640 480\n");
  int32_t w = 0, h = 0;
  // Suppressed conversions aren't counted, hence 0. The newline stays unread, and the next %d
  // skips it as white space.
  EXPECT_EQ(fs_scanf(f, " %*[#]%*[^\n]"), 0);
  EXPECT_EQ(fs_scanf(f, "%d %d", &w, &h), 2);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  fs_close(f);
}

TEST_F(ScanfTest, RecordsReadUntilTheEndReturnMinusOne) {
  File* f = open_text("1 2\n3 4\n");
  int32_t a, b, rows = 0;
  while (fs_scanf(f, "%d %d", &a, &b) == 2) rows++;
  EXPECT_EQ(rows, 2);
  // The loop's last call has already met the end; asking again still gives -1.
  EXPECT_EQ(fs_scanf(f, "%d %d", &a, &b), -1);
  fs_close(f);
}

using ScanfDeathTest = ScanfTest;

// Without a width nothing bounds the write into the buffer, so fs_scanf ends the program.
// EXPECT_DEATH runs each call in a child process, so the File is still open in the test itself and
// has to be closed there.
TEST_F(ScanfDeathTest, TextWithoutAWidthIsAProgrammingError) {
  File* f = open_text("abc");
  char buffer[16];
  const char* formats[] = {"%s", "%[a-z]"};
  for (const char* format : formats)
    EXPECT_DEATH(fs_scanf(f, format, buffer), "need a width") << format;
  fs_close(f);
}

}  // namespace
