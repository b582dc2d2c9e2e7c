// fs_scanf: scanf-style reading with the game's own number conversions. Demos and
// replays depend on the numbers read here, so nothing goes through the C library.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fs/fs_internal.h"

namespace {

// Reads values from a File by a scanf format, one byte at a time through fs_peek and fs_consume.
// fs_scanf walks the format, gathers width and flags into a Conversion and calls the matching scan
// function. Those return 1 for a match, 0 for none and -1 for the end of input, and the last two
// end the walk. The argument list is passed by pointer, so each store moves it on for the next
// conversion. The byte that ends a value stays in the pushback for the next read.
constexpr int DEFAULT_WIDTH = 1000000;
// Beyond 10^8192 every power overflows extended precision; clamping keeps the loop short.
constexpr int64_t EXPONENT_CAP = 100000;

// is_short matters for integers alone, longs and big for %f alone. An integer with 'l' is still
// stored as 32 bits.
struct Conversion {
  int width = 0;
  bool has_width = false;
  bool suppress = false;
  bool is_short = false;
  int longs = 0;       // 'l' count
  bool big = false;    // 'L' or 'q'
};

// The set is fixed and does not depend on the locale. It excludes -1, so skip_space stops at the
// end of the data.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void skip_space(File* f) {
  while (is_space(fs_peek(f))) fs_consume(f);
}

int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than any base used here, so punctuation and the end of the data stop the digit loop.
  return INT_MAX;
}

void store_int(va_list* args, const Conversion& cv, uint32_t value) {
  // A suppressed conversion has no argument, so taking one would shift those that follow.
  if (cv.suppress) return;
  if (cv.is_short)
    *va_arg(*args, int16_t*) = static_cast<int16_t>(value);
  else
    *va_arg(*args, int32_t*) = static_cast<int32_t>(value);
}

// The integer conversion of %d, %i, %o and %x; base 0 reads a C prefix. 32-bit
// arithmetic that wraps, as the stored values always have.
int fs_scan_int(File* f, va_list* args, int base, const Conversion& cv) {
  int width = cv.has_width ? cv.width : DEFAULT_WIDTH;
  bool negative = false;
  int c = fs_peek(f);
  if (width > 0 && (c == '-' || c == '+')) {
    negative = c == '-';
    fs_consume(f);
    width--;
  }
  bool any_digit = false;
  // "0x1F" gives 31 and "017" gives 15. When no digit comes first, base stays 0 and the digit loop
  // stops at once.
  if (base == 0) {
    c = fs_peek(f);
    if (width > 0 && c >= '1' && c <= '9') {
      base = 10;
    } else if (width > 0 && c == '0') {
      fs_consume(f);
      width--;
      // This 0 is already a digit, so "0" alone reads as 0. After an 'x' a hexadecimal digit must
      // follow.
      any_digit = true;
      c = fs_peek(f);
      if (width > 0 && (c == 'x' || c == 'X')) {
        fs_consume(f);
        width--;
        any_digit = false;
        base = 16;
      } else {
        base = 8;
      }
    }
  }
  // Unsigned arithmetic wraps without undefined behaviour: "4294967295" is stored as -1 and
  // "4294967297" as 1.
  uint32_t value = 0;
  for (; width > 0; width--) {
    int d = digit_value(fs_peek(f));
    if (d >= base) break;
    fs_consume(f);
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    any_digit = true;
  }
  if (!any_digit) return 0;
  store_int(args, cv, negative ? 0u - value : value);
  return 1;
}

constexpr long double POWERS[12] = {1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L};

// Needs e >= 0. Each set bit picks one table entry: 13 = 1 + 4 + 8 gives 1e1 * 1e4 * 1e8. Bits
// from 12 up count in steps of 4096, at most 24 of them under EXPONENT_CAP.
long double power_of_ten(int64_t e) {
  long double p = 1;
  for (int i = 0; i < 12; i++)
    if (e & (int64_t(1) << i)) p *= POWERS[i];
  for (int64_t k = e >> 12; k > 0; k--) p *= 1e4096L;
  return p;
}

int64_t saturate(int64_t v) { return v > EXPONENT_CAP ? EXPONENT_CAP : v < -EXPONENT_CAP ? -EXPONENT_CAP : v; }

// %f: an integer mantissa and a decimal exponent in extended precision. A given width
// counts every character after the sign.
int scan_float(File* f, va_list* args, const Conversion& cv) {
  int width = cv.has_width ? cv.width : INT_MAX;
  bool negative = false;
  int c = fs_peek(f);
  if (c == '-' || c == '+') {
    negative = c == '-';
    fs_consume(f);
  }
  long double mantissa = 0;
  int64_t exponent = 0;
  bool any = false, dot = false;
  // "12.5e1" collects mantissa 125 and exponent -1, then the "e1" brings the exponent to 0 and the
  // value to 125.
  for (; width > 0; width--) {
    c = fs_peek(f);
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + (c - '0');
      if (dot) exponent = saturate(exponent - 1);
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
    any = true;
    fs_consume(f);
  }
  // There is one byte of pushback, so an 'e' taken here cannot be returned: "1e" reads as 1 and
  // the 'e' is gone.
  if (width > 0 && (fs_peek(f) == 'e' || fs_peek(f) == 'E')) {
    fs_consume(f);
    width--;
    bool e_negative = false;
    c = fs_peek(f);
    if (width > 0 && (c == '-' || c == '+')) {
      e_negative = c == '-';
      fs_consume(f);
      width--;
    }
    int64_t e = 0;
    for (; width > 0 && fs_peek(f) >= '0' && fs_peek(f) <= '9'; width--) {
      // Clamping at each digit keeps a long exponent from overflowing.
      e = saturate(e * 10 + (fs_peek(f) - '0'));
      fs_consume(f);
    }
    exponent = saturate(exponent + (e_negative ? -e : e));
  }
  if (!any) return 0;
  long double value = 0;
  // Zero stays zero: an overflowing power must not turn "0e9999" into 0 x inf.
  if (mantissa != 0) {
    long double p = power_of_ten(exponent < 0 ? -exponent : exponent);
    // Multiplying by the reciprocal rounds twice, so a plain division could change the last bits
    // of the numbers read.
    value = exponent < 0 ? mantissa * (1 / p) : mantissa * p;
  }
  if (negative) value = -value;
  if (cv.suppress) return 1;
  if (cv.big || cv.longs >= 2)
    *va_arg(*args, long double*) = value;
  else if (cv.longs == 1)
    *va_arg(*args, double*) = static_cast<double>(value);
  else
    *va_arg(*args, float*) = static_cast<float>(value);
  return 1;
}

// Without a width the input alone would decide how many bytes land in the caller's buffer, so the
// program stops instead.
[[noreturn]] void missing_width(const char* format) {
  std::fprintf(stderr, "fs_scanf: \"%s\": %%s and %%[ need a width\n", format);
  std::abort();
}

// The buffer must hold width + 1 bytes, because the terminator is not counted in the width.
int scan_string(File* f, va_list* args, const Conversion& cv) {
  skip_space(f);
  if (fs_peek(f) < 0) return -1;
  char* out = cv.suppress ? nullptr : va_arg(*args, char*);
  int width = cv.has_width ? cv.width : DEFAULT_WIDTH;
  for (int c; width > 0 && (c = fs_peek(f)) >= 0 && !is_space(c); width--) {
    if (out) *out++ = static_cast<char>(c);
    fs_consume(f);
  }
  if (out) *out = 0;
  return 1;
}

// Blanks are not skipped and no terminator is added. Input that ends early gives -1, though the
// bytes before it are already stored.
int scan_chars(File* f, va_list* args, const Conversion& cv) {
  char* out = cv.suppress ? nullptr : va_arg(*args, char*);
  int width = cv.has_width ? cv.width : 1;
  for (; width > 0; width--) {
    int c = fs_peek(f);
    if (c < 0) return -1;
    if (out) *out++ = static_cast<char>(c);
    fs_consume(f);
  }
  return 1;
}

// Parses the set after '['; returns the format position after its ']', or null when
// the format ends inside the set.
const char* parse_set(const char* p, bool member[256]) {
  bool invert = false;
  if (*p == '^') {
    invert = true;
    p++;
  }
  bool in[256] = {};
  // The first flag makes a ']' right at the start a member of the set instead of its end.
  for (bool first = true; first || *p != ']'; first = false) {
    if (!*p) return nullptr;
    unsigned char lo = static_cast<unsigned char>(*p);
    // "a-c" adds a, b and c, while a '-' just before the closing ']' stands for itself.
    if (p[1] == '-' && p[2] && p[2] != ']') {
      for (int c = lo; c <= static_cast<unsigned char>(p[2]); c++) in[c] = true;
      p += 3;
    } else {
      in[lo] = true;
      p++;
    }
  }
  for (int c = 0; c < 256; c++) member[c] = in[c] != invert;
  return p + 1;
}

// Blanks are not skipped. When nothing matches, the buffer still receives an empty string.
int scan_set(File* f, va_list* args, const Conversion& cv, const bool member[256]) {
  if (fs_peek(f) < 0) return -1;
  char* out = cv.suppress ? nullptr : va_arg(*args, char*);
  int width = cv.has_width ? cv.width : DEFAULT_WIDTH;
  int matched = 0;
  for (int c; width > 0 && (c = fs_peek(f)) >= 0 && member[c]; width--, matched++) {
    if (out) *out++ = static_cast<char>(c);
    fs_consume(f);
  }
  if (out) *out = 0;
  return matched ? 1 : 0;
}

}  // namespace

int fs_scanf(File* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A peeked byte is already in consumed although it is still unread, so it is taken off.
  const int32_t start = f->consumed - (f->pushback >= 0 ? 1 : 0);
  int count = 0;
  const char* p = format;
  int result = 0;
  for (;;) {
    if (!*p) {
      result = count;
      break;
    }
    if (is_space(static_cast<unsigned char>(*p))) {
      skip_space(f);
      p++;
      continue;
    }
    if (*p != '%') {
      // A literal that does not match returns -1 even after earlier assignments, unlike a failed
      // conversion.
      if (fs_peek(f) != static_cast<unsigned char>(*p)) {
        result = -1;
        break;
      }
      fs_consume(f);
      p++;
      continue;
    }
    p++;
    Conversion cv;
    for (;; p++) {
      if (*p >= '0' && *p <= '9') {
        cv.has_width = true;
        // Growth stops once the width passes 1000000, so it peaks at 10000009 and cannot overflow.
        cv.width = cv.width > DEFAULT_WIDTH ? cv.width : cv.width * 10 + (*p - '0');
      } else if (*p == '*') {
        cv.suppress = true;
      } else if (*p == 'h') {
        cv.is_short = true;
      } else if (*p == 'l') {
        cv.longs++;
      } else if (*p == 'L' || *p == 'q') {
        cv.big = true;
      } else {
        break;
      }
    }
    const char letter = *p;
    bool member[256];
    int r;
    bool assigns = !cv.suppress;
    switch (letter) {
      case '%':
        // Matches without consuming, as the game always has; assigns nothing.
        r = fs_peek(f) == '%' ? 1 : -1;
        assigns = false;
        break;
      case 'd': case 'i': case 'o': case 'x': case 'X':
        skip_space(f);
        // Tested after the blanks, so that the end of input gives -1 and text that is no number
        // gives 0.
        if (fs_peek(f) < 0) {
          r = -1;
          break;
        }
        r = fs_scan_int(f, &args, letter == 'd' ? 10 : letter == 'i' ? 0 : letter == 'o' ? 8 : 16, cv);
        break;
      case 'f':
        skip_space(f);
        r = fs_peek(f) < 0 ? -1 : scan_float(f, &args, cv);
        break;
      case 's':
        if (!cv.has_width && !cv.suppress) missing_width(format);
        r = scan_string(f, &args, cv);
        break;
      case 'c':
        r = scan_chars(f, &args, cv);
        break;
      case '[': {
        if (!cv.has_width && !cv.suppress) missing_width(format);
        const char* after = parse_set(p + 1, member);
        if (!after) {
          r = 0;
          break;
        }
        // Leaves p on the ']' so that the shared step at the end of the loop moves past it.
        p = after - 1;
        r = scan_set(f, &args, cv, member);
        break;
      }
      case 'n': {
        // Reading "12 x" with "%d%n" has peeked the blank, so consumed has grown by 3 and the
        // stored count is 2.
        const int32_t now = f->consumed - (f->pushback >= 0 ? 1 : 0);
        store_int(&args, cv, static_cast<uint32_t>(now - start));
        r = 1;
        assigns = false;
        break;
      }
      default:
        // A format that ends after '%' also stops here, before p could move past its terminator.
        r = 0;
        break;
    }
    if (r < 0) {
      result = count ? count : -1;
      break;
    }
    if (r == 0) {
      result = count;
      break;
    }
    if (assigns) count++;
    p++;
  }
  va_end(args);
  return result;
}
