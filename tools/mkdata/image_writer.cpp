// Writers of the image formats the game reads: W6/W7 (each byte the difference from the
// reader's prediction), binary PPM and PGM, and PNG through the game's own encoder.
#include <cstdio>

#include "image/image.h"
#include "mkdata/mkdata.h"

namespace {

// Appends n bytes to the std::string that out really points to, and returns n as the count taken,
// since append either takes them all or throws.
int string_sink(void* out, const void* bytes, int n) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), static_cast<size_t>(n));
  return n;
}

// The caller's maximum carries its own line end: "255\n" for PPM and PGM, "" for W6/W7, whose
// pixel bytes start right after the height's newline.
std::string header(const char* magic, int width, int height, const char* maximum) {
  char text[64];
  std::snprintf(text, sizeof text, "%s\n%d %d\n%s", magic, width, height, maximum);
  return text;
}

}  // namespace

std::string mkdata_wimg(int width, int height, int channels, const uint8_t* pixels) {
  std::string out = header(channels == 4 ? "W7" : "W6", width, height, "");
  const size_t bpp = static_cast<size_t>(channels), row = static_cast<size_t>(width) * bpp;
  for (size_t y = 0; y < static_cast<size_t>(height); y++)
    for (size_t x = 0; x < static_cast<size_t>(width); x++)
      for (size_t c = 0; c < bpp; c++) {
        const uint8_t* p = pixels + y * row + x * bpp + c;
        // The top-left pixel has no neighbour, so it keeps prediction 0 and is stored unchanged.
        int predicted = 0;
        if (y == 0 && x > 0) {
          predicted = p[-static_cast<ptrdiff_t>(bpp)];
        } else if (y > 0 && x == 0) {
          predicted = p[-static_cast<ptrdiff_t>(row)];
        } else if (y > 0) {
          // Left plus above minus upper-left continues the local slope. With 200, 210 and 100 that
          // is 310, clamped to 255; a pixel of 250 is then stored as -5, the byte 251.
          predicted = p[-static_cast<ptrdiff_t>(bpp)] + p[-static_cast<ptrdiff_t>(row)] -
                      p[-static_cast<ptrdiff_t>(row + bpp)];
          predicted = predicted < 0 ? 0 : (predicted > 255 ? 255 : predicted);
        }
        // The difference wraps modulo 256, so adding the same prediction modulo 256 gives the
        // pixel back.
        out += static_cast<char>(static_cast<uint8_t>(*p - predicted));
      }
  return out;
}

std::string mkdata_ppm(int width, int height, const uint8_t* rgb) {
  return header("P6", width, height, "255\n") +
         std::string(reinterpret_cast<const char*>(rgb), static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
}

std::string mkdata_pgm(int width, int height, const uint8_t* grey) {
  return header("P5", width, height, "255\n") +
         std::string(reinterpret_cast<const char*>(grey), static_cast<size_t>(width) * static_cast<size_t>(height));
}

std::string mkdata_png(int width, int height, int channels, const uint8_t* pixels) {
  // Must come before the casts to size_t, where a negative height would become a huge row count.
  if (width < 1 || height < 1) return {};
  std::vector<const uint8_t*> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); y++) rows[y] = pixels + y * static_cast<size_t>(width) * static_cast<size_t>(channels);
  std::string out;
  if (!img_encode_png(string_sink, &out, rows.data(), width, height, channels, 8)) return {};
  return out;
}
