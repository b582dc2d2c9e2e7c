// The terrain's GL side: the texture method and the tile and roost textures.
#include "platform/velk.h"
#include "shell/settings.h"
#include "terrain/terrain_internal.h"

void terrain_choose_method(Terrain* t, int method_request) {
  // Framebuffer objects need the capability probe; until it is there, method 3 is not offered.
  t->texture_method = method_request == 2 ? 2 : 1;
  const int size = engine_params.ground_texture_size > 0 ? engine_params.ground_texture_size : 128;
  t->ground_texture_size = size <= 256 ? size : 256;
}

void terrain_log_texture_memory(const char*) {}

void terrain_load_textures(Terrain*) {}

void terrain_release_gl(Terrain*) {}
