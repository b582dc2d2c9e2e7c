// The texture cache and the software-image cache by file name, resource generations
// and the purge after a track change.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fs/fs.h"
#include "gl/gl.h"
#include "platform/velk.h"
#include "shell/settings.h"
#include "texture/texture_internal.h"

// Loads textures and software images by file name and keeps one cache entry for each, stamped with
// the current resource_generation. A load looks in its cache first and refreshes the stamp on a
// hit; otherwise it decodes the file by its leading token, with PNG as the fallback. tex_purge
// later deletes the entries whose stamp is out of date, so whatever is still wanted must be
// requested again between a change of generation and the purge. Animations are kept in a third
// list and live as long as the cache entry of their texture.
int32_t resource_generation = 0;
GrowArray texture_cache, image_cache, anim_textures;

// Closes the gap by moving the later elements down, so the order is kept: removing index 1 of 5
// moves 3 elements. The storage stays where it is, and whatever the element points to must be
// freed by the caller.
void tex_list_remove(GrowArray* list, int index) {
  auto* bytes = static_cast<char*>(list->data);
  const size_t size = static_cast<size_t>(list->element_size);
  std::memmove(bytes + size * static_cast<size_t>(index), bytes + size * static_cast<size_t>(index + 1),
               size * static_cast<size_t>(list->count - index - 1));
  list->count--;
}

namespace {

void create_lists() {
  if (!texture_cache.data) grow_array_init(&texture_cache, sizeof(TextureEntry*));
  if (!anim_textures.data) grow_array_init(&anim_textures, sizeof(AnimTexture*));
}

// Generation 0 marks an entry as permanent: loaded while resource_generation is 0, it never goes
// stale. An entry stamped 3 is stale once the counter stands at 4.
bool stale(int32_t generation) { return generation != 0 && generation != resource_generation; }

// The first entry whose name matches, exactly or without regard to case (with a warning).
template <typename Entry>
Entry* cache_find(const GrowArray& list, const char* name) {
  Entry* const* items = grow_array_items<Entry*>(list);
  for (int i = 0; i < list.count; i++) {
    if (std::strcmp(items[i]->name, name) == 0) return items[i];
    if (strcasecmp(items[i]->name, name) == 0) {
      msg_printf("Warning: case mismatch on '%.900s'", name);
      return items[i];
    }
  }
  return nullptr;
}

// One allocation: the entry and its name behind it.
template <typename Entry>
Entry* new_entry(const char* name) {
  // The name is copied, so the caller's string need not outlive the call, and a single free of the
  // entry releases both.
  const size_t n = std::strlen(name) + 1;
  auto* e = new (mem_alloc_or_exit(sizeof(Entry) + n)) Entry{};
  e->name = reinterpret_cast<char*>(e + 1);
  std::memcpy(e->name, name, n);
  return e;
}

// The detail drop of the name, and the name without its full-resolution mark.
const char* strip_mark(const char* name, int* drop) {
  *drop = engine_params.texture_drop;
  // The mark is removed before the cache lookup, so "!a.png" and "a.png" share one entry, with the
  // detail of whichever was loaded first.
  if (name[0] == '!') {
    *drop = 0;
    return name + 1;
  }
  return name;
}

File* open_texture(const char* name) {
  File* f = fs_open(name, "rb");
  if (!f && command_line.debug_level > 0) msg_printf("Can't open texture \"%.900s\"", name);
  return f;
}

bool power_of_two(int side) { return side > 0 && (side & (side - 1)) == 0; }

// The animated texture after its token: its texture made from its first image.
uint32_t load_anim(File* f, int flags, int* width, int* height) {
  AnimTexture* anim = anim_read(f);
  if (!anim) return 0;
  // anim_read has set shown to the first index of the sequence, which need not be image 0. Any
  // image could size the texture, since all of them agree in size and depth, and tex_anim_update
  // later overwrites its levels in place.
  const AnimImage& first = anim->images[anim->shown];
  anim->texture = tex_create(first.pixels, first.width, first.height, first.bytes_per_pixel, flags);
  *width = first.width;
  *height = first.height;
  if (!anim->texture || !velk_array_append(&anim_textures, &anim)) {
    // Without its record the texture would show the first image for good; it stays usable.
    const uint32_t id = anim->texture;
    anim_free(anim);
    return id;
  }
  return anim->texture;
}

}  // namespace

uint32_t tex_load(const char* requested) {
  create_lists();
  // tex_create adds every uploaded level to texture_memory, so the difference at the end is the
  // size of this texture.
  const uint32_t memory_before = texture_memory;
  int drop;
  const char* name = strip_mark(requested, &drop);

  if (TextureEntry* hit = cache_find<TextureEntry>(texture_cache, name)) {
    // Restamping is what saves a reused texture from the next tex_purge. Its bytes are added to
    // the total again only on the first hit in a new generation, because after that it is no
    // longer stale.
    if (stale(hit->generation)) {
      texture_memory += static_cast<uint32_t>(hit->bytes);
      hit->generation = resource_generation;
    }
    return hit->id;
  }

  File* f = open_texture(name);
  if (!f) return 0;
  char token[16];
  if (fs_scanf(f, "%15s", token) != 1) {
    fs_close(f);
    return 0;
  }
  int flags = tex_flags_from_name(name);
  uint32_t id = 0;
  int width = 0, height = 0;
  MipImage* pixels = nullptr;
  // W7 carries four bytes per pixel and W6 three; the token is already consumed, so it is passed
  // on to the reader.
  if (std::strcmp(token, "W7") == 0 || std::strcmp(token, "W6") == 0) {
    const int bpp = token[1] == '7' ? 4 : 3;
    if (img_read_wimg(token, f, &pixels, &width, &height, bpp))
      id = tex_create_pot(pixels, width, height, bpp, drop, flags);
  } else if (std::strcmp(token, "P3") == 0 || std::strcmp(token, "P6") == 0) {
    if (img_read_ppm(token, f, &pixels, &width, &height)) id = tex_create_pot(pixels, width, height, 3, drop, flags);
  } else if (std::strcmp(token, "ANIM1") == 0) {
    id = load_anim(f, flags, &width, &height);
  }
  std::free(pixels);
  pixels = nullptr;
  fs_close(f);

  char* info = nullptr;
  // Reached for a PNG, whose first bytes match none of the tokens, and also when one of the other
  // formats failed to give a texture. The PNG reader takes the name, not the open file, which is
  // why the file could be closed above.
  if (!id) {
    int bpp;
    if (!img_read_png(name, &pixels, &width, &height, &bpp, &info)) return 0;
    const int mode = engine_params.texture_compression;
    // Mode 2 compresses every texture loaded through this branch, mode 1 only those whose info
    // text asks for it; the other formats never get the flag here.
    if (mode == 2 || (mode == 1 && info && std::strstr(info, "[compress]"))) flags |= TEX_COMPRESS;
    id = tex_create_pot(pixels, width, height, bpp, drop, flags);
    std::free(pixels);
  }
  if (!id) {
    std::free(info);
    return 0;
  }
  // tex_create_pot received the sizes by value, so these are still the dimensions from the file
  // and not the resampled ones.
  if (!power_of_two(width) || !power_of_two(height)) msg_printf("Warning: Non power of 2 texture '%.950s'", name);

  TextureEntry* entry = new_entry<TextureEntry>(name);
  entry->id = id;
  entry->generation = resource_generation;
  entry->bytes = static_cast<int32_t>(texture_memory - memory_before);
  entry->info = info;
  // The entry owns the info text, so both go if it can't be stored. The texture itself is still
  // returned, but tex_name and tex_info know nothing of it.
  if (!velk_array_append(&texture_cache, &entry)) {
    std::free(entry->info);
    std::free(entry);
  }
  return id;
}

// The pixels handed out belong to the cache entry and are shared by everyone who asks for the same
// name. Callers must not free them, and the pointer ends with the entry in tex_purge or
// tex_forget_all. The result is a mip chain with power-of-two sides and four bytes per pixel.
int tex_load_image(const char* requested, MipImage** pixels_out, int* width_out, int* height_out) {
  if (!image_cache.data) grow_array_init(&image_cache, sizeof(SoftImageEntry*));
  int drop;
  const char* name = strip_mark(requested, &drop);

  if (SoftImageEntry* hit = cache_find<SoftImageEntry>(image_cache, name)) {
    if (stale(hit->generation)) hit->generation = resource_generation;
    *pixels_out = hit->pixels;
    *width_out = hit->width;
    *height_out = hit->height;
    return 1;
  }

  File* f = open_texture(name);
  if (!f) return 0;
  MipImage* pixels = nullptr;
  int width = 0, height = 0, bpp = 0;
  char token[16];
  if (fs_scanf(f, "%15s", token) == 1) {
    if (std::strcmp(token, "W7") == 0 || std::strcmp(token, "W6") == 0) {
      bpp = token[1] == '7' ? 4 : 3;
      if (!img_read_wimg(token, f, &pixels, &width, &height, bpp)) pixels = nullptr;
    } else if (std::strcmp(token, "P3") == 0 || std::strcmp(token, "P6") == 0) {
      bpp = 3;
      if (!img_read_ppm(token, f, &pixels, &width, &height)) pixels = nullptr;
    }
  }
  fs_close(f);
  if (!pixels) {
    char* info = nullptr;
    if (!img_read_png(name, &pixels, &width, &height, &bpp, &info)) return 0;
    std::free(info);
  }
  // img_to_pot takes over the buffer and may return another one, so the old pointer must not be
  // used afterwards.
  pixels = img_to_pot(pixels, &width, &height, bpp, drop);
  if (bpp == 3) {
    // Widened over the whole chain: every level gets alpha 255.
    const size_t count = img_chain_bytes(width, height, 3) / 3;
    auto* rgba = static_cast<MipImage*>(mem_alloc_or_exit(count * 4));
    for (size_t i = 0; i < count; i++) {
      std::memcpy(rgba + 4 * i, pixels + 3 * i, 3);
      rgba[4 * i + 3] = 255;
    }
    std::free(pixels);
    pixels = rgba;
  }

  SoftImageEntry* entry = new_entry<SoftImageEntry>(name);
  entry->width = width;
  entry->height = height;
  entry->bytes_per_pixel = 4;
  entry->pixels = pixels;
  entry->generation = resource_generation;
  // Counts the base level only, although the buffer holds the whole chain.
  entry->bytes = static_cast<int32_t>(static_cast<int64_t>(width) * height * 4);
  if (!velk_array_append(&image_cache, &entry)) {
    // Nobody would own the pixels: the load fails rather than leak them.
    std::free(entry->pixels);
    std::free(entry);
    return 0;
  }
  *pixels_out = pixels;
  *width_out = width;
  *height_out = height;
  return 1;
}

const char* tex_name(uint32_t id) {
  TextureEntry* const* items = grow_array_items<TextureEntry*>(texture_cache);
  for (int i = 0; i < texture_cache.count; i++)
    if (items[i]->id == id) return items[i]->name;
  return nullptr;
}

const char* tex_info(uint32_t id) {
  TextureEntry* const* items = grow_array_items<TextureEntry*>(texture_cache);
  for (int i = 0; i < texture_cache.count; i++)
    if (items[i]->id == id) return items[i]->info;
  return nullptr;
}

const char* tex_image_name(const MipImage* pixels) {
  SoftImageEntry* const* items = grow_array_items<SoftImageEntry*>(image_cache);
  for (int i = 0; i < image_cache.count; i++)
    if (items[i]->pixels == pixels) return items[i]->name;
  return nullptr;
}

void tex_purge() {
  const bool debug = command_line.debug_level > 0;
  TextureEntry** textures = grow_array_items<TextureEntry*>(texture_cache);
  // Walking backwards keeps the removal correct: only entries already visited move down, so none
  // is skipped. The items pointer stays valid because tex_list_remove does not reallocate.
  for (int i = texture_cache.count - 1; i >= 0; i--) {
    TextureEntry* e = textures[i];
    if (!stale(e->generation)) continue;
    if (debug) velk_log("deleting tid %d (%.900s)\n", static_cast<int>(e->id), e->name);
    GLuint id = e->id;
    glDeleteTextures(1, &id);
    std::free(e->info);
    std::free(e);
    tex_list_remove(&texture_cache, i);
  }
  SoftImageEntry** images = grow_array_items<SoftImageEntry*>(image_cache);
  for (int i = image_cache.count - 1; i >= 0; i--) {
    SoftImageEntry* e = images[i];
    if (!stale(e->generation)) continue;
    if (debug) velk_log("deleting image %.900s\n", e->name);
    std::free(e->pixels);
    std::free(e);
    tex_list_remove(&image_cache, i);
  }
  // This must come after the texture loop: an animation is dropped when tex_name no longer finds
  // its texture in the cache.
  AnimTexture** anims = grow_array_items<AnimTexture*>(anim_textures);
  for (int i = anim_textures.count - 1; i >= 0; i--) {
    if (tex_name(anims[i]->texture)) continue;
    if (debug) velk_log("deleting anim %d for tid %d\n", i, static_cast<int>(anims[i]->texture));
    anim_free(anims[i]);
    tex_list_remove(&anim_textures, i);
  }
}

// Unlike tex_purge, this ignores generations and empties all three lists. With resource_generation
// back at 0, entries loaded next are permanent until the counter is changed.
void tex_forget_all() {
  // The GL names go with their context; only the memory is freed here.
  TextureEntry** textures = grow_array_items<TextureEntry*>(texture_cache);
  for (int i = 0; i < texture_cache.count; i++) {
    std::free(textures[i]->info);
    std::free(textures[i]);
  }
  SoftImageEntry** images = grow_array_items<SoftImageEntry*>(image_cache);
  for (int i = 0; i < image_cache.count; i++) {
    std::free(images[i]->pixels);
    std::free(images[i]);
  }
  AnimTexture** anims = grow_array_items<AnimTexture*>(anim_textures);
  for (int i = 0; i < anim_textures.count; i++) anim_free(anims[i]);
  grow_array_free(&texture_cache);
  grow_array_free(&image_cache);
  grow_array_free(&anim_textures);
  texture_memory = 0;
  resource_generation = 0;
}
