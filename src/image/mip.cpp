// Mip chains: box-filter reduction with colour weighted by alpha, integer arithmetic only.
#include "image/image.h"

// The count starts at 1 for the final 1x1 level, which the loop never adds. A 5x3 image at 4 bytes
// per pixel gives 1 + 15 + 2 = 18 pixels, so 72 bytes.
size_t img_chain_bytes(int width, int height, int bytes_per_pixel) {
  size_t pixels = 1;
  size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  while (w > 1 || h > 1) {
    pixels += w * h;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return pixels * static_cast<size_t>(bytes_per_pixel);
}

namespace {

// n RGBA texels into one, as both reductions do: the total alpha full (n x 255) or empty
// gives the plain average, else colour weighted by alpha.
void reduce_rgba(const uint8_t* const* texels, int n, uint8_t* out, int max_alpha) {
  unsigned total = 0, largest = 0;
  for (int i = 0; i < n; i++) {
    total += texels[i][3];
    if (texels[i][3] > largest) largest = texels[i][3];
  }
  // A total of 0 must take the plain path, as the weighted one divides by total. Otherwise
  // transparent texels lend no colour: red 200 at alpha 255 beside red 100 at alpha 0 gives 200,
  // not 150.
  const bool plain = total == 0 || total == 255u * static_cast<unsigned>(n);
  for (int c = 0; c < 3; c++) {
    unsigned sum = 0;
    for (int i = 0; i < n; i++) sum += plain ? texels[i][c] : texels[i][c] * texels[i][3];
    out[c] = static_cast<uint8_t>(plain ? sum / static_cast<unsigned>(n) : sum / total);
  }
  // For that same pair alpha becomes 255 / 2 = 127, or 255 with max_alpha.
  out[3] = static_cast<uint8_t>(max_alpha ? largest : total / static_cast<unsigned>(n));
}

void reduce_plain(const uint8_t* const* texels, int n, int bytes_per_pixel, uint8_t* out) {
  for (int c = 0; c < bytes_per_pixel; c++) {
    unsigned sum = 0;
    for (int i = 0; i < n; i++) sum += texels[i][c];
    out[c] = static_cast<uint8_t>(sum / static_cast<unsigned>(n));
  }
}

// A row or a column (contiguous either way) in pairs.
void reduce_line(const uint8_t* src, int count, int bytes_per_pixel, uint8_t* dst, int max_alpha) {
  const size_t bpp = static_cast<size_t>(bytes_per_pixel);
  // An odd count drops its last pixel: 5 pixels make 2, and a count of 1 writes nothing.
  for (int i = 0; i < count / 2; i++) {
    const uint8_t* pair[2] = {src + 2 * i * bpp, src + (2 * i + 1) * bpp};
    if (bytes_per_pixel == 4)
      reduce_rgba(pair, 2, dst + i * bpp, max_alpha);
    else
      reduce_plain(pair, 2, bytes_per_pixel, dst + i * bpp);
  }
}

}  // namespace

void img_mip_reduce_row(const uint8_t* src, int count, uint8_t* dst, int max_alpha) {
  reduce_line(src, count, 4, dst, max_alpha);
}

void img_mip_reduce(MipImage* pixels, int width, int height, int bytes_per_pixel, int max_alpha) {
  // A 1x1 level ends the chain, so writing another would run past a buffer sized by
  // img_chain_bytes.
  if (width < 1 || height < 1 || (width == 1 && height == 1)) return;
  const size_t bpp = static_cast<size_t>(bytes_per_pixel);
  const size_t w = static_cast<size_t>(width);
  uint8_t* dst = pixels + w * static_cast<size_t>(height) * bpp;
  // With one side at 1 there are no 2x2 blocks. The pixels then lie in one contiguous run of width
  // * height, which is averaged in pairs.
  if (width == 1 || height == 1) {
    reduce_line(pixels, width * height, bytes_per_pixel, dst, max_alpha);
    return;
  }
  // Odd sides lose their last column or row: 5x3 becomes 2x1, and column 4 and row 2 contribute
  // nothing.
  const int dw = width / 2, dh = height / 2;
  for (int y = 0; y < dh; y++) {
    // Steps by the full source width, not 2 * dw, so the unused column of an odd width is still
    // skipped.
    const uint8_t* top = pixels + 2 * static_cast<size_t>(y) * w * bpp;
    const uint8_t* bottom = top + w * bpp;
    for (int x = 0; x < dw; x++) {
      const size_t at = 2 * static_cast<size_t>(x) * bpp;
      const uint8_t* block[4] = {top + at, top + at + bpp, bottom + at, bottom + at + bpp};
      uint8_t* out = dst + (static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)) * bpp;
      if (bytes_per_pixel == 4)
        reduce_rgba(block, 4, out, max_alpha);
      else
        reduce_plain(block, 4, bytes_per_pixel, out);
    }
  }
}

void img_build_chain(MipImage* pixels, int width, int height, int bytes_per_pixel, int max_alpha) {
  uint8_t* level = pixels;
  while (width > 1 || height > 1) {
    img_mip_reduce(level, width, height, bytes_per_pixel, max_alpha);
    // Must come before the sides are halved: it skips the level just read and lands where
    // img_mip_reduce wrote its result, which is the next source.
    level += static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes_per_pixel);
    width = img_next_side(width);
    height = img_next_side(height);
  }
}

void img_build_mips_rgb(MipImage* pixels, int width, int height) { img_build_chain(pixels, width, height, 3, 0); }
void img_build_mips_rgba(MipImage* pixels, int width, int height) { img_build_chain(pixels, width, height, 4, 0); }
