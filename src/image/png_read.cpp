// PNG readers on libpng, through the File layer: RGB/RGBA with the info text and the mip
// chain (ordinary or drawn by hand), 16-bit grey for terrain heights, and the RGBA reader
// that falls back to W6/W7.
//
// libpng reports errors by longjmp: the functions that call it after setjmp hold plain
// data only (no object with a destructor), and everything they allocate is kept in a
// PngRead that lives in their caller, which frees it whichever way they return.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fs/fs.h"
#include "image/image_internal.h"
#include "util/util.h"

namespace {

// Every reader fails quietly: errors end the read, warnings are dropped.
void png_error_quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_quiet(png_structp, png_const_charp) {}

void png_read_from_file(png_structp png, png_bytep data, size_t n) {
  File* file = static_cast<File*>(png_get_io_ptr(png));
  while (n > 0) {
    const int block = n < (1u << 20) ? static_cast<int>(n) : (1 << 20);
    if (fs_read(file, data, block) != block) png_error(png, "read past the end of the data");
    data += block;
    n -= static_cast<size_t>(block);
  }
}

struct PngRead {
  File* file;
  png_structp png;
  png_infop info;
  png_infop end_info;  // what follows the image data
  uint8_t* pixels;
  png_bytep* rows;
  int width, height, bytes_per_pixel, bit_depth;
};

// Opens the file, checks the signature and sets up libpng to read the rest of it.
bool png_begin(PngRead* r, const char* path) {
  *r = PngRead{};
  r->file = fs_open(path, "rb");
  if (!r->file) return false;
  png_byte signature[8];
  if (fs_read(r->file, signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
  r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_quiet, png_warning_quiet);
  if (!r->png) return false;
  r->info = png_create_info_struct(r->png);
  r->end_info = png_create_info_struct(r->png);
  if (!r->info || !r->end_info) return false;
  png_set_read_fn(r->png, r->file, png_read_from_file);
  png_set_sig_bytes(r->png, 8);
  png_set_user_limits(r->png, IMG_MAX_SIDE, IMG_MAX_SIDE);
  return true;
}

// Frees what the read holds; the pixels only when they were not handed out.
void png_end(PngRead* r) {
  if (r->png) png_destroy_read_struct(&r->png, &r->info, &r->end_info);
  std::free(r->rows);
  std::free(r->pixels);
  if (r->file) fs_close(r->file);
  *r = PngRead{};
}

// The header, and the sides checked before anything is allocated.
bool png_header(PngRead* r) {
  png_read_info(r->png, r->info);
  png_uint_32 w, h;
  int depth, colour, interlace;
  png_get_IHDR(r->png, r->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (w < 1 || h < 1 || w > IMG_MAX_SIDE || h > IMG_MAX_SIDE) return false;
  r->width = static_cast<int>(w);
  r->height = static_cast<int>(h);
  r->bit_depth = depth;
  return true;
}

// Rows of level 0 into r->pixels, once the transformations give row_bytes per row.
bool png_read_rows(PngRead* r, size_t row_bytes) {
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  if (png_get_rowbytes(r->png, r->info) != row_bytes) return false;
  r->rows = static_cast<png_bytep*>(mem_alloc_or_exit(sizeof(png_bytep) * static_cast<size_t>(r->height)));
  for (int y = 0; y < r->height; y++) r->rows[y] = r->pixels + static_cast<size_t>(y) * row_bytes;
  png_read_image(r->png, r->rows);
  png_read_end(r->png, r->end_info);
  return true;
}

// Level 0 as 8-bit RGB or RGBA in a buffer with room for the whole chain.
bool png_decode_colour(PngRead* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  if (!png_header(r)) return false;
  const int colour = png_get_color_type(r->png, r->info);
  r->bytes_per_pixel = colour & PNG_COLOR_MASK_ALPHA ? 4 : 3;
  if (png_get_valid(r->png, r->info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(r->png);
    r->bytes_per_pixel = 4;
  }
  r->pixels = static_cast<uint8_t*>(mem_alloc_or_exit(img_chain_bytes(r->width, r->height, r->bytes_per_pixel)));
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
  if (colour == PNG_COLOR_TYPE_GRAY && r->bit_depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
  if (r->bit_depth == 16) png_set_strip_16(r->png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r->png);
  return png_read_rows(r, static_cast<size_t>(r->width) * static_cast<size_t>(r->bytes_per_pixel));
}

// Level 0 as little-endian 16-bit grey; 8-bit results are widened afterwards.
bool png_decode_grey16(PngRead* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  if (!png_header(r)) return false;
  const int colour = png_get_color_type(r->png, r->info);
  const size_t samples = static_cast<size_t>(r->width) * static_cast<size_t>(r->height);
  r->pixels = static_cast<uint8_t*>(mem_alloc_or_exit(samples * 2));
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
  if (colour == PNG_COLOR_TYPE_GRAY && r->bit_depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
  if (r->bit_depth == 16) png_set_swap(r->png);
  png_set_strip_alpha(r->png);
  if (colour & PNG_COLOR_MASK_COLOR) png_set_rgb_to_gray_fixed(r->png, 1, -1, -1);
  const size_t sample_bytes = r->bit_depth == 16 ? 2 : 1;
  return png_read_rows(r, static_cast<size_t>(r->width) * sample_bytes);
}

std::string png_texts(png_structp png, png_infop info) {
  std::string out;
  png_textp texts = nullptr;
  const int n = png_get_text(png, info, &texts, nullptr);
  for (int i = 0; i < n; i++)
    if (texts[i].text) out += texts[i].text;
  return out;
}

// The text chunks before and after the image data, then the side file "<path>.info".
char* png_info_text(const PngRead& r, const char* path) {
  std::string text = png_texts(r.png, r.info) + png_texts(r.png, r.end_info);
  const std::string side = std::string(path) + ".info";
  if (File* f = fs_open(side.c_str(), "rb")) {
    char block[4096];
    for (int n; (n = fs_read(f, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(n));
    fs_close(f);
  }
  if (text.empty()) return nullptr;
  char* out = static_cast<char*>(mem_alloc_or_exit(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Walks the levels of a hand-drawn chain in a w x h picture (level 0 is w x 2h/3): level 1
// below level 0, level 2 right of level 1, every further one below the one before. Copies
// each level into out when it is given. False when a level leaves the picture.
bool custom_levels(const uint8_t* picture, int w, int h, int bpp, uint8_t* out) {
  const int d = 2 * h / 3;
  int lw = w, lh = d, x = 0, y = 0;
  for (int level = 0;; level++) {
    if (x + lw > w || y + lh > h) return false;
    if (out) {
      const size_t row = static_cast<size_t>(lw) * static_cast<size_t>(bpp);
      for (int r = 0; r < lh; r++) {
        std::memcpy(out, picture + (static_cast<size_t>(y + r) * static_cast<size_t>(w) + static_cast<size_t>(x)) * static_cast<size_t>(bpp), row);
        out += row;
      }
    }
    if (lw == 1 && lh == 1) return true;
    if (level == 0) {
      y = d;
    } else if (level == 1) {
      x = w / 2;
    } else {
      y += lh;
    }
    lw = img_next_side(lw);
    lh = img_next_side(lh);
  }
}

}  // namespace

int img_read_png(const char* path, MipImage** pixels, int* width, int* height, int* bytes_per_pixel,
                 char** info_text) {
  PngRead r;
  if (!png_begin(&r, path) || !png_decode_colour(&r)) {
    png_end(&r);
    return 0;
  }
  char* text = png_info_text(r, path);
  const bool max_alpha = text && std::strstr(text, "[mip_max_alpha]");
  const bool custom = text && std::strstr(text, "[mip_custom]");
  uint8_t* image = r.pixels;
  int w = r.width, h = r.height;
  const int bpp = r.bytes_per_pixel;
  if (custom && h % 3 == 0 && custom_levels(image, w, h, bpp, nullptr)) {
    h = 2 * h / 3;
    uint8_t* chain = static_cast<uint8_t*>(mem_alloc_or_exit(img_chain_bytes(w, h, bpp)));
    custom_levels(image, w, r.height, bpp, chain);
    image = chain;
  } else {
    if (custom) {
      char message[1024];
      std::snprintf(message, sizeof message, "Warning: Invalid height for custom MIP map in '%.950s'", path);
      msg_print(message);
    }
    img_build_chain(image, w, h, bpp, max_alpha);
    r.pixels = nullptr;  // handed out
  }
  png_end(&r);
  *pixels = image;
  *width = w;
  *height = h;
  *bytes_per_pixel = bpp;
  *info_text = text;
  return 1;
}

int img_read_png_grey16(const char* path, uint8_t** samples, int* width, int* height) {
  PngRead r;
  if (!png_begin(&r, path) || !png_decode_grey16(&r)) {
    png_end(&r);
    return 0;
  }
  if (r.bit_depth < 16) {
    // Widen from the end so no 8-bit sample is overwritten before it is read.
    for (size_t i = static_cast<size_t>(r.width) * static_cast<size_t>(r.height); i-- > 0;)
      r.pixels[2 * i] = r.pixels[2 * i + 1] = r.pixels[i];
  }
  *samples = r.pixels;
  *width = r.width;
  *height = r.height;
  r.pixels = nullptr;
  png_end(&r);
  return 1;
}

int img_read_rgba(const char* path, MipImage** pixels, int* width, int* height) {
  MipImage* image;
  int w, h, bpp;
  char* text;
  if (img_read_png(path, &image, &w, &h, &bpp, &text)) {
    std::free(text);
    if (bpp == 4) {
      *pixels = image;
      *width = w;
      *height = h;
      return 1;
    }
    if (bpp == 3) {
      const size_t bytes = img_chain_bytes(w, h, 4);
      MipImage* rgba = static_cast<MipImage*>(mem_alloc_or_exit(bytes));
      const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
      for (size_t i = 0; i < n; i++) {
        std::memcpy(rgba + 4 * i, image + 3 * i, 3);
        rgba[4 * i + 3] = 255;
      }
      // The smaller levels are the caller's to build; until then they are zero.
      std::memset(rgba + 4 * n, 0, bytes - 4 * n);
      std::free(image);
      *pixels = rgba;
      *width = w;
      *height = h;
      return 1;
    }
    std::free(image);
  }
  File* file = fs_open(path, "rb");
  if (!file) return 0;
  char magic[16];
  int ok = 0;
  if (fs_scanf(file, "%15s", magic) == 1 && (std::strcmp(magic, "W6") == 0 || std::strcmp(magic, "W7") == 0))
    ok = img_read_wimg(magic, file, pixels, width, height, 4);
  fs_close(file);
  return ok;
}
