// The PNG writers: one encoder on libpng for any byte sink, and the game's two files
// (16-bit grey terrain heights, RGB screenshots) written through the File layer.
//
// libpng reports errors by longjmp: png_encode holds plain data only, and the caller
// frees what it set up whichever way it returns.
#include <png.h>

#include <csetjmp>
#include <cstdlib>

#include "fs/fs.h"
#include "image/image.h"
#include "util/util.h"

namespace {

void png_error_quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_quiet(png_structp, png_const_charp) {}

struct PngSink {
  ImgSink sink;
  void* data;
};

void png_write_to_sink(png_structp png, png_bytep bytes, size_t n) {
  PngSink* s = static_cast<PngSink*>(png_get_io_ptr(png));
  while (n > 0) {
    const int block = n < (1u << 20) ? static_cast<int>(n) : (1 << 20);
    if (s->sink(s->data, bytes, block) != block) png_error(png, "write failed");
    bytes += block;
    n -= static_cast<size_t>(block);
  }
}

void png_flush_sink(png_structp png) {
  PngSink* s = static_cast<PngSink*>(png_get_io_ptr(png));
  if (s->sink(s->data, nullptr, 0) != 0) png_error(png, "flush failed");
}

struct PngEncode {
  png_structp png;
  png_infop info;
  PngSink sink;
};

bool png_encode(PngEncode* e, png_bytepp rows, int width, int height, int colour, int bit_depth) {
  if (setjmp(png_jmpbuf(e->png))) return false;
  png_set_write_fn(e->png, &e->sink, png_write_to_sink, png_flush_sink);
  png_set_IHDR(e->png, e->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth,
               colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(e->png, e->info, rows);
  png_write_png(e->png, e->info, bit_depth == 16 ? PNG_TRANSFORM_SWAP_ENDIAN : PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

int file_sink(void* file, const void* bytes, int n) {
  File* f = static_cast<File*>(file);
  if (n == 0) return fs_flush(f) == 0 ? 0 : -1;
  return fs_write(f, bytes, n);
}

// Writes rows (top to bottom) into a file that replaces the old one only once it is whole.
int write_png_file(const char* path, const uint8_t* const* rows, int width, int height, int channels,
                   int bit_depth) {
  File* file = fs_open_replacing(path, "wb");
  if (!file) return 0;
  const int encoded = img_encode_png(file_sink, file, rows, width, height, channels, bit_depth);
  const int closed = fs_close(file);
  return encoded && closed;
}

// Row pointers into a width x height image of pixel_bytes per pixel, top row first, or
// bottom row first when the image lies bottom-up in memory.
const uint8_t** image_rows(const uint8_t* pixels, int width, int height, size_t pixel_bytes, bool bottom_up) {
  const uint8_t** rows = static_cast<const uint8_t**>(mem_alloc_or_exit(sizeof(uint8_t*) * static_cast<size_t>(height)));
  const size_t stride = static_cast<size_t>(width) * pixel_bytes;
  for (int y = 0; y < height; y++)
    rows[y] = pixels + static_cast<size_t>(bottom_up ? height - 1 - y : y) * stride;
  return rows;
}

}  // namespace

int img_encode_png(ImgSink sink, void* sink_data, const uint8_t* const* rows, int width, int height,
                   int channels, int bit_depth) {
  int colour;
  if (channels == 1)
    colour = PNG_COLOR_TYPE_GRAY;
  else if (channels == 3 && bit_depth == 8)
    colour = PNG_COLOR_TYPE_RGB;
  else if (channels == 4 && bit_depth == 8)
    colour = PNG_COLOR_TYPE_RGB_ALPHA;
  else
    return 0;
  if ((bit_depth != 8 && bit_depth != 16) || !sink || !rows || width < 1 || height < 1) return 0;
  PngEncode e{};
  e.sink = PngSink{sink, sink_data};
  e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_quiet, png_warning_quiet);
  if (!e.png) return 0;
  e.info = png_create_info_struct(e.png);
  // libpng takes rows it could write to; it only reads them.
  const bool ok = e.info && png_encode(&e, const_cast<png_bytepp>(rows), width, height, colour, bit_depth);
  png_destroy_write_struct(&e.png, &e.info);
  return ok;
}

int img_write_png_grey16(const char* path, const uint8_t* samples, int width, int height) {
  if (!samples || width < 1 || height < 1) return 0;
  const uint8_t** rows = image_rows(samples, width, height, 2, false);
  const int ok = write_png_file(path, rows, width, height, 1, 16);
  std::free(rows);
  return ok;
}

int img_write_png_rgb(const char* path, const uint8_t* pixels, int width, int height) {
  if (!pixels || width < 1 || height < 1) return 0;
  const uint8_t** rows = image_rows(pixels, width, height, 3, true);
  const int ok = write_png_file(path, rows, width, height, 3, 8);
  std::free(rows);
  return ok;
}
