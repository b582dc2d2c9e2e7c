// Textures: GL textures made from mip chains, the texture cache by file name, the
// software-image cache, animated textures ("ANIM1" sequences), resource generations and
// purges, and the skin lists of the setup menus.
//
// Contract:
// - tex_load(name) returns a cached or new GL texture id, 0 (quietly) when the file cannot
//   be read. A leading '!' keeps full resolution and is not part of the cached name.
//   Look-ups try each entry exactly, then without regard to case ("Warning: case mismatch
//   on '...'"). Entries own their info text; the caches own their entries and pixels.
// - resource_generation is 0 until the first track load; entries are stamped with the
//   generation that last asked for them, and tex_purge frees every entry whose stamp is
//   neither 0 nor current (animations go with their texture). A hit on such an entry
//   re-stamps it and counts its bytes into texture_memory again.
// - tex_create and its variants upload a MipImage (3 or 4 bytes per pixel) with its whole
//   chain (level 0 only with TEX_NO_MIPMAP) and add every level's size to texture_memory.
//   The pixels stay the caller's.
// - The CPU side (parsing, choosing frames, border colours, resampling) needs no context;
//   everything that calls GL needs the context current. Main thread only.
#pragma once
#include <cstdint>

#include "image/image.h"
#include "util/util.h"

enum TextureFlags {
  TEX_REPEAT_S = 1,
  TEX_REPEAT_T = 2,
  TEX_COMPRESS = 4,
  TEX_NO_MIPMAP = 8,
};

struct TextureEntry {
  uint32_t id;
  int32_t generation;  // 0: permanent
  int32_t bytes;       // texture memory it took when created
  char* info;          // PNG info text, owned, or null
  char* name;          // as requested without '!', in the entry's own allocation
};

struct SoftImageEntry {
  int32_t width, height;
  int32_t bytes_per_pixel;  // always 4
  MipImage* pixels;         // RGBA with its chain, owned
  int32_t generation;
  int32_t bytes;
  char* name;  // in the entry's own allocation
};

struct AnimImage {
  int32_t width, height, bytes_per_pixel;
  MipImage* pixels;  // with its chain, owned
};

struct AnimTexture {
  uint32_t texture;
  int32_t length;  // frames in the sequence
  int32_t shown;   // image uploaded now
  int32_t frame_duration;
  int32_t loop;
  int32_t start;
  int32_t stopped;
  int32_t image_count;
  AnimImage* images;  // image_count records, in the same allocation
  int32_t* sequence;  // length indices into images, in the same allocation
};

// Bytes of texture memory uploaded (the race reset sets it to 0 before a track load).
extern uint32_t texture_memory;
// Incremented by the race reset before each track load; 0 before the first.
extern int32_t resource_generation;
// Lists of TextureEntry*, SoftImageEntry* and AnimTexture*, created by the first tex_load
// or tex_load_image.
extern GrowArray texture_cache, image_cache, anim_textures;

uint32_t tex_load(const char* name);
uint32_t tex_create(const MipImage* pixels, int width, int height, int bytes_per_pixel, int flags);
uint32_t tex_create_clamped(const MipImage* pixels, int width, int height, int bytes_per_pixel);
uint32_t tex_create_nomip(const MipImage* pixels, int width, int height, int bytes_per_pixel);
uint32_t tex_create_pot(const MipImage* pixels, int width, int height, int bytes_per_pixel, int drop_count,
                        int flags);
// The software-image form of tex_create_pot: skips levels, then resamples to powers of
// two. Returns the input, or a new buffer after freeing the input; updates the sides.
MipImage* img_to_pot(MipImage* pixels, int* width, int* height, int bytes_per_pixel, int drop_count);

const char* tex_name(uint32_t id);
const char* tex_info(uint32_t id);
const char* tex_image_name(const MipImage* pixels);
// The software-image cache: RGBA pixels with their chain, owned by the cache. 1/0.
int tex_load_image(const char* name, MipImage** pixels, int* width, int* height);
void tex_purge();
// Frees both caches and every animation (tests; the run ends without it).
void tex_forget_all();

// Flags from the name: "-hrepeat." repeats S, "-vrepeat." T, "-repeat." both.
int tex_flags_from_name(const char* name);
// The most frequent edge colour of an RGB level 0 (histogram of 8 levels a channel),
// alpha 0; transparent black for RGBA.
void tex_border_colour(const MipImage* pixels, int width, int height, int bytes_per_pixel, float rgba[4]);
// Level `levels` down the chain: its offset in bytes and its sides.
size_t tex_level_offset(int width, int height, int bytes_per_pixel, int levels, int* level_width,
                        int* level_height);
// How many top levels tex_create_pot skips: at most drop, while both sides exceed 128.
int tex_levels_to_drop(int width, int height, int drop);
// A new RGBA or RGB chain of the next powers of two, level 0 by nearest sampling.
MipImage* tex_resample_pot(const MipImage* pixels, int width, int height, int bytes_per_pixel, int* pot_width,
                           int* pot_height);

// Animated textures. Reading a sequence after its "ANIM1" token (no context needed);
// null after a message on failure. The record is the caller's until registered.
AnimTexture* anim_read(File* file);
void anim_free(AnimTexture* anim);
// The image the animation shows at time (the sequence entry of its frame).
int anim_image_at(const AnimTexture* anim, int32_t time);
void tex_anim_update(int32_t time);
void tex_anim_start(uint32_t texture, int32_t time);
void tex_anim_stop(uint32_t texture);

// paths and names are GrowArrays of const char*: null / "default" first, then "@" + data
// name and the skin's name for every "<prefix><skin>.png" (not "_norm.png" nor "_spec.png").
void fs_list_skins(GrowArray* paths, GrowArray* names, const char* prefix);
// The same over a given name list (null-terminated), for tests.
void fs_list_skins_from(GrowArray* paths, GrowArray* names, const char* prefix, const char* const* data_names);
