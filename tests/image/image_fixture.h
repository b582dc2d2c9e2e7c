// Shared by the image tests: images read back into plain vectors (the buffers freed at
// once), levels of a chain, files cut from bytes, and PNG fixtures written straight with
// libpng, independently of the game's own encoder.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/fs.h"
#include "image/image.h"

using Bytes = std::vector<uint8_t>;

struct Decoded {
  int ok = 0;
  int width = 0, height = 0, bpp = 0;
  Bytes chain;       // the whole chain (level 0 only for readers without one)
  bool has_info = false;
  std::string info;
};

inline Bytes copy_bytes(const uint8_t* p, size_t n) { return Bytes(p, p + n); }

inline Decoded adopt(int ok, uint8_t* pixels, int w, int h, int bpp, size_t bytes) {
  Decoded d;
  d.ok = ok;
  if (!ok) return d;
  d.width = w;
  d.height = h;
  d.bpp = bpp;
  d.chain = copy_bytes(pixels, bytes);
  std::free(pixels);
  return d;
}

inline Decoded read_png(const std::string& path) {
  uint8_t* px = nullptr;
  int w = 0, h = 0, bpp = 0;
  char* info = nullptr;
  int ok = img_read_png(path.c_str(), &px, &w, &h, &bpp, &info);
  Decoded d = adopt(ok, px, w, h, bpp, ok ? img_chain_bytes(w, h, bpp) : 0);
  if (info) {
    d.has_info = true;
    d.info = info;
    std::free(info);
  }
  return d;
}

inline Decoded read_rgba(const std::string& path) {
  uint8_t* px = nullptr;
  int w = 0, h = 0;
  int ok = img_read_rgba(path.c_str(), &px, &w, &h);
  return adopt(ok, px, w, h, 4, ok ? img_chain_bytes(w, h, 4) : 0);
}

inline Decoded read_grey16(const std::string& path) {
  uint8_t* px = nullptr;
  int w = 0, h = 0;
  int ok = img_read_png_grey16(path.c_str(), &px, &w, &h);
  return adopt(ok, px, w, h, 2, ok ? size_t(w) * size_t(h) * 2 : 0);
}

// A reader that takes an open File: img_read_rgb, img_read_pgm, or a lambda around the others.
template <typename Reader>
Decoded read_file(const std::string& path, int bpp, bool chain, Reader reader) {
  File* f = fs_open(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  if (!f) return {};
  uint8_t* px = nullptr;
  int w = 0, h = 0;
  int ok = reader(f, &px, &w, &h);
  fs_close(f);
  return adopt(ok, px, w, h, bpp, ok ? (chain ? img_chain_bytes(w, h, bpp) : size_t(w) * size_t(h) * bpp) : 0);
}

inline Decoded read_rgb(const std::string& path) { return read_file(path, 3, true, img_read_rgb); }
inline Decoded read_pgm(const std::string& path) { return read_file(path, 1, false, img_read_pgm); }

// Level k of a chain of w x h images of bpp bytes per pixel.
inline Bytes chain_level(const Bytes& chain, int w, int h, int bpp, int k) {
  size_t at = 0;
  for (int i = 0; i < k; i++) {
    at += size_t(w) * size_t(h) * size_t(bpp);
    w = img_next_side(w);
    h = img_next_side(h);
  }
  const size_t n = size_t(w) * size_t(h) * size_t(bpp);
  if (at + n > chain.size()) return {};
  return Bytes(chain.begin() + long(at), chain.begin() + long(at + n));
}
inline Bytes level0(const Decoded& d) { return chain_level(d.chain, d.width, d.height, d.bpp, 0); }

// The chain a reader should give: level 0 followed by img_build_chain's levels.
inline Bytes expected_chain(const Bytes& level_zero, int w, int h, int bpp, int max_alpha) {
  Bytes chain(img_chain_bytes(w, h, bpp));
  std::copy(level_zero.begin(), level_zero.end(), chain.begin());
  img_build_chain(chain.data(), w, h, bpp, max_alpha);
  return chain;
}

inline std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// ---- PNG fixtures through libpng itself ----

struct PngText {
  std::string key, text;
  bool compressed;
};

struct PngFixture {
  int width = 1, height = 1;
  int colour = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  Bytes rows;  // packed as the file stores them (16-bit samples big-endian)
  std::vector<png_color> palette;
  Bytes palette_alpha;        // tRNS of a palette image
  bool colour_key = false;    // tRNS of a grey or RGB image
  png_color_16 key{};
  std::vector<PngText> before, after;  // text chunks before and after the image data
};

inline void fixture_texts(png_structp png, png_infop info, const std::vector<PngText>& texts) {
  if (texts.empty()) return;
  std::vector<png_text> t(texts.size());
  for (size_t i = 0; i < texts.size(); i++) {
    t[i] = png_text{};
    t[i].compression = texts[i].compressed ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
    t[i].key = const_cast<char*>(texts[i].key.c_str());
    t[i].text = const_cast<char*>(texts[i].text.c_str());
    t[i].text_length = texts[i].text.size();
  }
  png_set_text(png, info, t.data(), int(t.size()));
}

inline void fixture_append(png_structp png, png_bytep data, size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

inline void fixture_flush(png_structp) {}

inline std::string png_fixture_bytes(const PngFixture& f) {
  std::string out;
  // Everything with a destructor exists before setjmp, so a longjmp skips none.
  const size_t stride = f.rows.size() / size_t(f.height);
  std::vector<png_bytep> rows(size_t(f.height));
  for (int y = 0; y < f.height; y++) rows[size_t(y)] = const_cast<png_bytep>(f.rows.data() + size_t(y) * stride);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_infop end = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_info_struct(png, &end);
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the fixture";
    return {};
  }
  png_set_write_fn(png, &out, fixture_append, fixture_flush);
  png_set_IHDR(png, info, f.width, f.height, f.depth, f.colour,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
  if (!f.palette_alpha.empty())
    png_set_tRNS(png, info, f.palette_alpha.data(), int(f.palette_alpha.size()), nullptr);
  if (f.colour_key) png_set_tRNS(png, info, nullptr, 0, &f.key);
  fixture_texts(png, info, f.before);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  fixture_texts(png, end, f.after);
  png_write_end(png, end);
  png_destroy_info_struct(png, &end);
  png_destroy_write_struct(&png, &info);
  return out;
}
