// The terrain's GL side: the texture method, the tile and roost textures, and releasing
// what the record owns on the driver.
#include <cstdlib>

#include "gl/gl.h"
#include "platform/velk.h"
#include "shell/settings.h"
#include "terrain/terrain_internal.h"
#include "texture/texture.h"

// Method 3 needs both the capability and a nonzero framebuffer name from the driver; when either
// is lacking, a request for 3 drops to 1, not 2.
void terrain_choose_method(Terrain* t, int method_request) {
  const int size = engine_params.ground_texture_size > 0 ? engine_params.ground_texture_size : 128;
  if (method_request == 3 && gl_caps.framebuffer_object) {
    GLuint framebuffer = 0;
    gl_ext.GenFramebuffersEXT(1, &framebuffer);
    if (framebuffer) {
      t->texture_method = 3;
      t->framebuffer = framebuffer;
      t->ground_texture_size = size;
      return;
    }
  }
  t->texture_method = method_request == 2 ? 2 : 1;
  // Without a framebuffer object the size is capped: a setting of 512 is used as 256.
  t->ground_texture_size = size <= 256 ? size : 256;
}

void terrain_log_texture_memory(const char* format) {
  if (command_line.debug_level >= 1) velk_log(format, static_cast<unsigned long>(texture_memory));
}

void terrain_load_textures(Terrain* t) {
  for (int k = 0; k < t->tile_count; k++) {
    if (const char* name = t->tile_texture_name[k]) {
      // Method 1 keeps the pixels in memory, the others a GL texture name. An image that fails to
      // load leaves the tile's entry as it was, null after a fresh load.
      if (t->texture_method == 1) {
        MipImage* pixels;
        int w, h;
        if (tex_load_image(name, &pixels, &w, &h)) {
          t->tile_image[k] = pixels;
          t->tile_image_width[k] = w;
          t->tile_image_height[k] = h;
        }
      } else {
        t->tile_texture[k] = tex_load(name);
      }
    }
    for (RoostType& r : t->roost[k])
      if (r.mode != 0 && r.texture_name) r.texture = tex_load(r.texture_name);
  }
}

// Each delete is guarded by a nonzero name or pointer, so an empty record makes no GL call and
// terrain_free works without a display. The names are not reset here; set_empty does that.
void terrain_release_gl(Terrain* t) {
  if (t->framebuffer) gl_ext.DeleteFramebuffersEXT(1, &t->framebuffer);
  for (auto& level : t->ring_textures)
    for (auto& row : level)
      for (unsigned& id : row)
        if (id) glDeleteTextures(1, &id);
  if (t->ground_textures) {
    const int g = 1 << (t->size_exponent - 6);
    glDeleteTextures(g * g, t->ground_textures);
    std::free(t->ground_textures);
  }
  if (t->shading_textures) {
    glDeleteTextures(t->shading_pieces * t->shading_pieces, t->shading_textures);
    std::free(t->shading_textures);
  }
}
