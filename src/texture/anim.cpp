// Animated textures: "ANIM1" sequences of images that replace one texture's image over time.
//
// After the token: frame count N, image count M, frame duration, loop flag; N image
// indices; M images, each "W7" with the image inline or "PNG" and a file name on the rest
// of the line.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fs/fs.h"
#include "gl/gl.h"
#include "texture/texture_internal.h"

namespace {

// Bounds of a sequence: a flagger's board has a handful of images and frames.
constexpr int ANIM_MAX_FRAMES = 4096;
constexpr int ANIM_MAX_IMAGES = 256;

AnimTexture* anim_alloc(int length, int image_count) {
  // One allocation: the record, then the image table, then the sequence.
  const size_t bytes = sizeof(AnimTexture) + sizeof(AnimImage) * static_cast<size_t>(image_count) +
                       sizeof(int32_t) * static_cast<size_t>(length);
  auto* anim = new (mem_alloc_or_exit(bytes)) AnimTexture{};
  anim->length = length;
  anim->image_count = image_count;
  anim->images = reinterpret_cast<AnimImage*>(anim + 1);
  for (int i = 0; i < image_count; i++) new (&anim->images[i]) AnimImage{};
  anim->sequence = reinterpret_cast<int32_t*>(anim->images + image_count);
  return anim;
}

// The rest of the line without the blanks around it.
char* trim(char* text) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) text++;
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = 0;
  return text;
}

bool read_image(File* file, int j, AnimImage* image) {
  char token[16];
  if (fs_scanf(file, "%15s", token) != 1) return false;
  if (std::strcmp(token, "W7") == 0 &&
      img_read_wimg(token, file, &image->pixels, &image->width, &image->height, 4)) {
    image->bytes_per_pixel = 4;
    return true;
  }
  if (std::strcmp(token, "PNG") != 0) {
    msg_printf("Error reading .seq frame %d", j);
    return false;
  }
  char line[1024];
  if (!fs_gets(file, line, sizeof line)) {
    msg_printf("EOF while reading .seq");
    return false;
  }
  const char* path = trim(line);
  char* info = nullptr;
  if (!img_read_png(path, &image->pixels, &image->width, &image->height, &image->bytes_per_pixel, &info)) {
    image->pixels = nullptr;
    msg_printf("Can't read %.900s", path);
    return false;
  }
  std::free(info);
  return true;
}

// Every image must match image 0 in size and depth.
bool images_agree(const AnimTexture* anim) {
  const AnimImage& first = anim->images[0];
  for (int j = 1; j < anim->image_count; j++) {
    const AnimImage& other = anim->images[j];
    if (other.width != first.width || other.height != first.height) {
      msg_printf("Width/height mismatch reading .seq");
      return false;
    }
    if (other.bytes_per_pixel != first.bytes_per_pixel) {
      msg_printf("Depth mismatch reading .seq");
      return false;
    }
  }
  return true;
}

AnimTexture* find(uint32_t texture) {
  AnimTexture** anims = grow_array_items<AnimTexture*>(anim_textures);
  for (int i = 0; i < anim_textures.count; i++)
    if (anims[i]->texture == texture) return anims[i];
  return nullptr;
}

}  // namespace

AnimTexture* anim_read(File* file) {
  int32_t length, image_count, duration, loop;
  if (fs_scanf(file, "%d %d %d %d", &length, &image_count, &duration, &loop) != 4) return nullptr;
  // A duration of 0 would divide by zero; a negative one runs backwards past frame 0.
  if (length <= 0 || image_count <= 0 || duration <= 0) return nullptr;
  if (length > ANIM_MAX_FRAMES || image_count > ANIM_MAX_IMAGES) return nullptr;

  AnimTexture* anim = anim_alloc(length, image_count);
  anim->frame_duration = duration;
  anim->loop = loop;
  bool ok = true;
  for (int i = 0; i < length && ok; i++) {
    int32_t index;
    ok = fs_scanf(file, "%d ", &index) == 1 && index >= 0 && index < image_count;
    if (ok) anim->sequence[i] = index;
  }
  for (int j = 0; j < image_count && ok; j++) ok = read_image(file, j, &anim->images[j]);
  if (ok) ok = images_agree(anim);
  if (!ok) {
    anim_free(anim);
    return nullptr;
  }
  anim->shown = anim->sequence[0];
  anim->start = 0;
  anim->stopped = 0;
  return anim;
}

void anim_free(AnimTexture* anim) {
  if (!anim) return;
  for (int j = 0; j < anim->image_count; j++) std::free(anim->images[j].pixels);
  std::free(anim);
}

int anim_image_at(const AnimTexture* anim, int32_t time) {
  int64_t since = static_cast<int64_t>(time) - anim->start;
  int64_t frame = (since > 0 ? since : 0) / anim->frame_duration;
  if (anim->loop)
    frame %= anim->length;
  else if (frame > anim->length - 1)
    frame = anim->length - 1;
  return anim->sequence[frame];
}

void tex_anim_update(int32_t time) {
  if (time < 0) return;
  AnimTexture** anims = grow_array_items<AnimTexture*>(anim_textures);
  for (int i = 0; i < anim_textures.count; i++) {
    AnimTexture* anim = anims[i];
    if (anim->stopped) continue;
    const int image = anim_image_at(anim, time);
    if (image == anim->shown) continue;
    const AnimImage& next = anim->images[image];
    const GLenum format = next.bytes_per_pixel == 4 ? GL_RGBA : GL_RGB;
    const size_t bpp = static_cast<size_t>(next.bytes_per_pixel);
    glBindTexture(GL_TEXTURE_2D, anim->texture);
    const MipImage* level = next.pixels;
    int w = next.width, h = next.height;
    for (int l = 0;; l++) {
      glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, w, h, format, GL_UNSIGNED_BYTE, level);
      if (w == 1 && h == 1) break;
      level += static_cast<size_t>(w) * static_cast<size_t>(h) * bpp;
      w = img_next_side(w);
      h = img_next_side(h);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    anim->shown = image;
  }
}

void tex_anim_start(uint32_t texture, int32_t time) {
  if (AnimTexture* anim = find(texture)) {
    anim->start = time;
    anim->stopped = 0;
  }
}

void tex_anim_stop(uint32_t texture) {
  if (AnimTexture* anim = find(texture)) anim->stopped = 1;
}
