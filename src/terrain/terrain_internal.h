// Between the terrain's file side and its GL side.
#pragma once
#include "terrain/terrain.h"

int terrain_load_steps(Terrain* t, const char* folder, int method_request, bool with_gl);
// Picks texture_method, ground_texture_size and (method 3) the framebuffer object.
void terrain_choose_method(Terrain* t, int method_request);
// At debug level 1 or more: the format with the texture-memory counter.
void terrain_log_texture_memory(const char* format);
// Deletes what the record owns on the GL side; nothing when it owns nothing.
void terrain_release_gl(Terrain* t);
