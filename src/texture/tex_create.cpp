// GL textures from mip chains, and the preparation of chains to powers of two.
#include <cstdlib>
#include <cstring>

#include "gl/gl.h"
#include "texture/texture.h"

// Turns pixel buffers into GL textures and adds the size of each uploaded level to texture_memory.
// A buffer is a mip chain, with the levels packed one after another from the largest down to 1x1,
// so skipping detail is just a matter of starting further in. tex_create_pot resamples sides that
// are not powers of two, skips the dropped levels and uploads through tex_create. img_to_pot does
// similar preparation for images that stay in memory, but drops levels before it resamples.
uint32_t texture_memory = 0;

namespace {

bool power_of_two(int side) { return side > 0 && (side & (side - 1)) == 0; }

// Rounds up: 100 gives 128, while 64 stays 64 and anything below 1 gives 1. The cap stops the
// shift before it overflows an int.
int next_power_of_two(int side) {
  int p = 1;
  while (p < side && p < (1 << 30)) p <<= 1;
  return p;
}

size_t level_bytes(int width, int height, int bytes_per_pixel) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes_per_pixel);
}

// Clears what earlier calls left pending; a lost context keeps reporting, so it is bounded.
void clear_gl_errors() {
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; i++) {
  }
}

// The size the driver keeps for one uploaded level.
uint32_t uploaded_size(int level, int width, int height, int bytes_per_pixel) {
  GLint compressed = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
  if (compressed) {
    // Asked only of a level that really is compressed (Mesa reports an error otherwise).
    GLint size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
    return size > 0 ? static_cast<uint32_t>(size) : 0;
  }
  return static_cast<uint32_t>(level_bytes(width, height, bytes_per_pixel));
}

}  // namespace

// The dot is part of each mark, so it must stand right before a dot, as in "grass-repeat.png".
// "-hrepeat." does not contain "-repeat.", so the one-way marks don't set both flags.
int tex_flags_from_name(const char* name) {
  int flags = 0;
  if (std::strstr(name, "-hrepeat.")) flags |= TEX_REPEAT_S;
  if (std::strstr(name, "-vrepeat.")) flags |= TEX_REPEAT_T;
  if (std::strstr(name, "-repeat.")) flags |= TEX_REPEAT_S | TEX_REPEAT_T;
  return flags;
}

// Finds the commonest edge colour, with each channel reduced to 3 bits. For (255, 128, 0) the
// steps are 7, 3 and 0, so the bucket is 7 * 64 + 3 * 8 + 0 = 472, which decodes to 1, 3/7 and 0.
// Alpha stays 0, and four-byte images get all zeros.
void tex_border_colour(const MipImage* pixels, int width, int height, int bytes_per_pixel, float rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
  if (bytes_per_pixel != 3 || width < 1 || height < 1) return;
  int counts[512] = {};
  auto count = [&](int x, int y) {
    const uint8_t* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    counts[(p[0] * 7 / 255) * 64 + (p[1] * 7 / 255) * 8 + p[2] * 7 / 255]++;
  };
  // Every pixel of the four edges, the corners twice.
  for (int x = 0; x < width; x++) {
    count(x, 0);
    count(x, height - 1);
  }
  for (int y = 0; y < height; y++) {
    count(0, y);
    count(width - 1, y);
  }
  // Among equal counts the lowest bucket wins.
  int best = 0;
  for (int i = 1; i < 512; i++)
    if (counts[i] > counts[best]) best = i;
  rgba[0] = static_cast<float>(best / 64) / 7;
  rgba[1] = static_cast<float>(best / 8 % 8) / 7;
  rgba[2] = static_cast<float>(best % 8) / 7;
}

// Gives the byte offset of a level within the packed chain, along with that level's size. It stops
// at 1x1, so asking for too many levels can't step past the last one.
size_t tex_level_offset(int width, int height, int bytes_per_pixel, int levels, int* level_width,
                        int* level_height) {
  size_t offset = 0;
  for (int i = 0; i < levels && (width > 1 || height > 1); i++) {
    offset += level_bytes(width, height, bytes_per_pixel);
    width = img_next_side(width);
    height = img_next_side(height);
  }
  *level_width = width;
  *level_height = height;
  return offset;
}

int tex_levels_to_drop(int width, int height, int drop) {
  int levels = 0;
  // Both sides must exceed 128 for a level to go, so a 1024x128 texture loses nothing whatever the
  // drop is.
  while (levels < drop && width > 128 && height > 128) {
    width = img_next_side(width);
    height = img_next_side(height);
    levels++;
  }
  return levels;
}

// Picks the nearest source pixel at or before each position: from 100 to 128 wide, x = 127 reads
// column 127 * 100 / 128 = 99, the last one. Only the base level of the source is read; the
// smaller levels are built anew from the result. The caller frees the returned chain.
MipImage* tex_resample_pot(const MipImage* pixels, int width, int height, int bytes_per_pixel, int* pot_width,
                           int* pot_height) {
  const int w = next_power_of_two(width), h = next_power_of_two(height);
  auto* out = static_cast<MipImage*>(mem_alloc_or_exit(img_chain_bytes(w, h, bytes_per_pixel)));
  const size_t bpp = static_cast<size_t>(bytes_per_pixel);
  for (int y = 0; y < h; y++) {
    const size_t sy = static_cast<size_t>(static_cast<int64_t>(y) * height / h);
    for (int x = 0; x < w; x++) {
      const size_t sx = static_cast<size_t>(static_cast<int64_t>(x) * width / w);
      std::memcpy(out + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * bpp,
                  pixels + (sy * static_cast<size_t>(width) + sx) * bpp, bpp);
    }
  }
  img_build_chain(out, w, h, bytes_per_pixel, 0);
  *pot_width = w;
  *pot_height = h;
  return out;
}

// The buffer must hold the full chain down to 1x1 unless TEX_NO_MIPMAP is set, when only the first
// level is read. It stays the caller's. Invalid arguments give 0, the name GL never uses for a
// real texture.
uint32_t tex_create(const MipImage* pixels, int width, int height, int bytes_per_pixel, int flags) {
  if (!pixels || width < 1 || height < 1 || (bytes_per_pixel != 3 && bytes_per_pixel != 4)) return 0;
  const GLenum format = bytes_per_pixel == 4 ? GL_RGBA : GL_RGB;
  GLint internal = static_cast<GLint>(format);
  if ((flags & TEX_COMPRESS) && gl_caps.major >= 2)
    internal = bytes_per_pixel == 4 ? GL_COMPRESSED_RGBA : GL_COMPRESSED_RGB;

  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & TEX_REPEAT_S) ? GL_REPEAT : GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & TEX_REPEAT_T) ? GL_REPEAT : GL_CLAMP);
  // GL_CLAMP is set first as the fallback. Older errors must be gone before edge clamping is
  // tried, or they would be taken for a sign that it is unsupported.
  clear_gl_errors();
  if (!(flags & TEX_REPEAT_S)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  if (!(flags & TEX_REPEAT_T)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const bool no_edge_clamp = glGetError() != GL_NO_ERROR;
  const bool no_mip = flags & TEX_NO_MIPMAP;
  GLint min_filter;
  // Without edge clamping, linear filtering can blend the border colour into the edges, so
  // minification falls back to nearest.
  if (no_edge_clamp)
    min_filter = no_mip ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  else
    min_filter = no_mip ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  float border[4];
  tex_border_colour(pixels, width, height, bytes_per_pixel, border);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);

  const MipImage* level = pixels;
  int w = width, h = height;
  for (int i = 0;; i++) {
    glTexImage2D(GL_TEXTURE_2D, i, internal, w, h, 0, format, GL_UNSIGNED_BYTE, level);
    texture_memory += uploaded_size(i, w, h, bytes_per_pixel);
    // A texture without mipmaps ends after level 0; the others must reach 1x1 to be complete for
    // the mipmap filters.
    if (no_mip || (w == 1 && h == 1)) break;
    level += level_bytes(w, h, bytes_per_pixel);
    w = img_next_side(w);
    h = img_next_side(h);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}

uint32_t tex_create_clamped(const MipImage* pixels, int width, int height, int bytes_per_pixel) {
  return tex_create(pixels, width, height, bytes_per_pixel, 0);
}

uint32_t tex_create_nomip(const MipImage* pixels, int width, int height, int bytes_per_pixel) {
  return tex_create(pixels, width, height, bytes_per_pixel, TEX_NO_MIPMAP);
}

// Resampling comes first and builds a full chain, so the level offset below is taken in
// power-of-two sizes. The caller keeps its own pixels; only the temporary copy is freed, and only
// after the upload has read it.
uint32_t tex_create_pot(const MipImage* pixels, int width, int height, int bytes_per_pixel, int drop_count,
                        int flags) {
  if (!pixels || width < 1 || height < 1) return 0;
  MipImage* resampled = nullptr;
  if (!power_of_two(width) || !power_of_two(height)) {
    resampled = tex_resample_pot(pixels, width, height, bytes_per_pixel, &width, &height);
    pixels = resampled;
  }
  int w, h;
  const size_t offset =
      tex_level_offset(width, height, bytes_per_pixel, tex_levels_to_drop(width, height, drop_count), &w, &h);
  const uint32_t id = tex_create(pixels + offset, w, h, bytes_per_pixel, flags);
  std::free(resampled);
  return id;
}

// Takes ownership of the pixels and returns a chain the caller must free, which is the same buffer
// if nothing had to change. Dropped levels are copied out into a new block because a pointer into
// the middle of the old one could not be freed.
MipImage* img_to_pot(MipImage* pixels, int* width, int* height, int bytes_per_pixel, int drop_count) {
  int w, h;
  const int levels = tex_levels_to_drop(*width, *height, drop_count);
  const size_t offset = tex_level_offset(*width, *height, bytes_per_pixel, levels, &w, &h);
  MipImage* out = pixels;
  if (!power_of_two(w) || !power_of_two(h)) {
    out = tex_resample_pot(pixels + offset, w, h, bytes_per_pixel, &w, &h);
  } else if (levels > 0) {
    const size_t bytes = img_chain_bytes(w, h, bytes_per_pixel);
    out = static_cast<MipImage*>(mem_alloc_or_exit(bytes));
    std::memcpy(out, pixels + offset, bytes);
  }
  if (out != pixels) std::free(pixels);
  *width = w;
  *height = h;
  return out;
}
