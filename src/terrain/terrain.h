// The terrain of the loaded track: height field, tile map, per-sample lighting and
// shadow, the ground materials (tile types) and the state the mesh and the composited
// ground textures keep in it.
//
// Contract:
// - One Terrain record exists for the run; `terrain` points at it. terrain_load fills it
//   from a track folder ("@" + track name) and returns 1, or shows why it could not and
//   returns 0 with the record empty (terrain_free). terrain_load_files does the same
//   without any GL work (texture method as requested, texture names kept, nothing
//   uploaded), so the data side loads without a display; terrain_load_textures then
//   loads the tile and roost textures of a record loaded that way.
// - terrain_save writes "terrain.hf", "terrain.png", "shading.ppm", "shadingx2.ppm",
//   "tilemap" (and "decals" when the track has them) into folder "@" + track name: each
//   to a temporary name first, renamed into place only when every write succeeded.
// - The queries split height cell (i, j) along (i, j)-(i+1, j+1) when i + j is even,
//   else along (i+1, j)-(i, j+1); indices outside the grid read the border samples.
//   terrain_height reads three samples and nothing else.
// - tileinfo_parse never fails; its problems are msg_print warnings. Tile defaults,
//   descriptors: see tiles.cpp.
// - Tile and roost textures belong to the texture caches; terrain_free only forgets them.
// - Main thread only.
#pragma once
#include <cstdint>

#include "util/util.h"

struct File;

constexpr int TERRAIN_MIN_EXPONENT = 6;
constexpr int TERRAIN_MAX_EXPONENT = 11;
constexpr int TILE_TYPES = 256;
constexpr int TILE_CURVE_POINTS = 8;
constexpr int TILE_ROOSTS = 4;
constexpr int TILE_EROSION_VALUES = 6;
constexpr int TERRAIN_RING_LEVELS = 6;
constexpr int TERRAIN_SCRATCH_BYTES = 4 << 20;
constexpr int TERRAIN_NO_EYE_CELL = -1000000;
// The smallest speed key of a friction or rolling-resistance point: 2^-20.
constexpr float TILE_MIN_SPEED_KEY = 9.536743e-07f;

// One dirt spray of a tile type.
struct RoostType {
  int mode;  // 0 unused, 1 spray, 2 spray with splash
  unsigned texture;
  float count, dig, slip_threshold, slow_angle, fast_angle, slow_speed, fast_speed, size, grow,
      drag, vscale, randomize;
  uint8_t color[4];
  uint8_t fade[4];  // per tick
  const char* texture_name;  // interned; what `texture` is loaded from
};

enum TileErosion { EROSION_DEPTH, EROSION_LOWER, EROSION_UPPER, EROSION_DISPLACEMENT, EROSION_RADIUS, EROSION_MAX_SLOPE };

struct Terrain {
  float* heights;
  float* node_error;
  float* node_error_next;
  unsigned* shading_textures;
  uint8_t* shading;  // w x w x 3, half scale
  uint8_t* shadow;   // w x w, 255 = fully shadowed
  uint8_t* tile_map;
  uint8_t* node_active;
  uint8_t* shading_dirty;
  int* ground_stamp;
  GrowArray decals;  // data null: the track has no "decals"
  GrowArray decal_grid[64];
  GrowArray decal_scratch, decal_result;
  unsigned ring_textures[TERRAIN_RING_LEVELS][4][4];
  unsigned* ground_textures;
  int ring_stamp[TERRAIN_RING_LEVELS][4][4];
  int ring_pending[TERRAIN_RING_LEVELS][4][4];
  int ground_texture_size;
  int texture_method;  // 1 software, 2 copy, 3 framebuffer object; 0 before loading
  unsigned framebuffer;
  float extent;
  float spacing;
  float tile_size;
  float eye[3];
  float view_dir[3];
  float detail;
  float max_height, min_height;

  // Tile types, indexed by tile number.
  float friction[TILE_TYPES][TILE_CURVE_POINTS];
  float friction_key[TILE_TYPES][TILE_CURVE_POINTS];
  float roll_resist[TILE_TYPES][TILE_CURVE_POINTS][2];
  float roll_resist_key[TILE_TYPES][TILE_CURVE_POINTS];
  RoostType roost[TILE_TYPES][TILE_ROOSTS];
  float erosion[TILE_TYPES][TILE_EROSION_VALUES];

  float shading_texcoord_scale;
  int size_exponent;     // N
  int samples_per_side;  // w = 2^(N+1) + 1
  int eye_cell_x, eye_cell_z;

  unsigned tile_texture[TILE_TYPES];
  uint8_t* tile_image[TILE_TYPES];
  int tile_image_width[TILE_TYPES];
  int tile_image_height[TILE_TYPES];
  int tile_descriptor[TILE_TYPES];
  const char* tile_texture_name[TILE_TYPES];  // interned; null: the tile names no texture
  int tile_count;

  int ground_polygons;
  int texture_work;
  int view_octant;
  int shading_pieces;

  // Resumable error-radius computation.
  int error_wanted;
  float error_partial;
  int error_done;
  int error_budget;
  int error_level;
  int error_column;
  int error_row;
  int error_half;
  int error_step;

  uint8_t* scratch;
  int shading_upload_cursor;
  int draw_generation;
  int edited;
  int locked;
};

extern Terrain* terrain;

// Tile-map cells per side (S) of a loaded record.
inline int terrain_tiles_per_side(const Terrain* t) { return (t->samples_per_side - 1) / 2; }

int terrain_load(Terrain* t, const char* folder, int method_request);
int terrain_load_files(Terrain* t, const char* folder, int method);
void terrain_load_textures(Terrain* t);
void terrain_free(Terrain* t);
int terrain_save(Terrain* t);
File* terrain_open_file(const char* folder, const char* name, const char* mode, int report);

float terrain_height(const Terrain* t, float x, float z);
void terrain_normal_at(const Terrain* t, float x, float z, float normal[3]);
// Rows of the 3x3 matrix whose columns are the object's right, up and forward axes.
// yaw >= 3.25: identity; yaw <= -2 pi: the up axis stays vertical.
void terrain_ground_matrix(float matrix[3][3], float x, float z, float yaw);

// Tile types.
void tile_set_defaults(Terrain* t, int tile);
void roost_set_defaults(RoostType* roost);
int tileinfo_parse(Terrain* t, File* file);
int texturelist_parse(Terrain* t, File* file);
// Fills every tile's tile_descriptor from the texture names.
void tile_make_descriptors(Terrain* t);
int tileinfo_match_tile_name(const char* name, const char* const* names, int count);
