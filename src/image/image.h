// Image readers and writers: PNG (with its text and a ".info" side file), PPM, PGM and
// the game's own predictive W6/W7, all read through the File layer; mip chains; the
// 16-bit grey and RGB PNG writers.
//
// Contract:
// - A MipImage is one mem_alloc_or_exit allocation (release with free): level 0, rows top
//   to bottom, no padding, 1, 3 or 4 bytes per pixel (16-bit grey: 2 bytes, little-endian),
//   then each next level (sides halved, rounded down, at least 1) down to 1x1. Its size is
//   img_chain_bytes. The PGM and 16-bit grey readers return level 0 only.
// - Readers return 1 and hand the buffer to the caller, or 0 with nothing allocated and
//   nothing printed. Sides outside 1..IMG_MAX_SIDE fail before anything is allocated. Pixel
//   data cut short in P6, P5, W6 and W7 leaves the rest zero and the read succeeds.
// - img_read_png's info text: the texts of the text chunks before and after the image data,
//   in file order, joined without separator, then the whole side file "<path>.info"; a
//   malloc'd text for the caller to free, or null when it is empty. "[mip_max_alpha]" in it
//   makes the chain keep the largest alpha; "[mip_custom]" takes the levels from one
//   picture 3/2 as high as level 0 (on any other height or when a level's rectangle leaves
//   the picture, "Warning: Invalid height for custom MIP map in '<path>'" goes through
//   msg_print and the whole picture gets the ordinary chain).
// - img_read_rgba: an RGB PNG comes back with alpha 255 and its smaller levels zero, for
//   the caller to build.
// - The writers replace the file only once it is whole; 1 on success.
// - Main thread only (the File layer is).
#pragma once
#include <cstddef>
#include <cstdint>

struct File;

// The bytes of an image: the first byte of a MipImage allocation.
using MipImage = uint8_t;

constexpr int IMG_MAX_SIDE = 16384;

// Bytes of the whole chain: bytes_per_pixel x (sum of w x h over the levels above 1x1, + 1).
size_t img_chain_bytes(int width, int height, int bytes_per_pixel);
// The next level's side: half, rounded down, at least 1.
inline int img_next_side(int side) { return side > 1 ? side / 2 : 1; }

int img_read_rgb(File* file, MipImage** pixels, int* width, int* height);
int img_read_ppm(const char* magic, File* file, MipImage** pixels, int* width, int* height);
int img_read_wimg(const char* magic, File* file, MipImage** pixels, int* width, int* height,
                  int bytes_per_pixel);
int img_read_pgm(File* file, MipImage** pixels, int* width, int* height);
int img_read_png(const char* path, MipImage** pixels, int* width, int* height, int* bytes_per_pixel,
                 char** info_text);
int img_read_png_grey16(const char* path, uint8_t** samples, int* width, int* height);
int img_read_rgba(const char* path, MipImage** pixels, int* width, int* height);

// Writes the level after the given width x height level directly behind it; nothing for 1x1.
// Four bytes per pixel weight colour by alpha; max_alpha keeps the largest alpha instead of
// the mean.
void img_mip_reduce(MipImage* pixels, int width, int height, int bytes_per_pixel, int max_alpha);
// The single-row (or single-column) RGBA case: count pixels in pairs into count / 2 pixels.
void img_mip_reduce_row(const uint8_t* src, int count, uint8_t* dst, int max_alpha);
// Every level behind level 0, built with img_mip_reduce.
void img_build_chain(MipImage* pixels, int width, int height, int bytes_per_pixel, int max_alpha);
void img_build_mips_rgb(MipImage* pixels, int width, int height);
void img_build_mips_rgba(MipImage* pixels, int width, int height);

int img_write_png_grey16(const char* path, const uint8_t* samples, int width, int height);
// Rows bottom-up in memory, as read back from the frame buffer.
int img_write_png_rgb(const char* path, const uint8_t* pixels, int width, int height);

// The PNG encoder behind both writers, for any byte sink (the data generator writes into
// memory). rows[y] is row y from the top; channels 1, 3 or 4 at bit_depth 8, or 1 at 16
// with little-endian samples. sink returns n when it took all n bytes; n = 0 asks it to
// flush. 1 when the whole file went into the sink.
typedef int (*ImgSink)(void* sink_data, const void* bytes, int n);
int img_encode_png(ImgSink sink, void* sink_data, const uint8_t* const* rows, int width, int height,
                   int channels, int bit_depth);
