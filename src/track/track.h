// The loaded track's own data beside its terrain: the timing gates (start slots,
// checkpoints, lap plans and the racing-line tables they size) and the lighting.
//
// Contract:
// - gates_load(path) reads a "timing_gates" file (missing: no gates). Lap entries are a
//   checkpoint index, plus LAP_NO_SWITCH for a gate without a racing-line switch point;
//   after loading every entry is 0..checkpoint_count-1, plus maybe LAP_NO_SWITCH.
//   Checkpoints and lap plan are kept only when there is a checkpoint, both laps have an
//   entry and each lap has an entry below LAP_NO_SWITCH; start slots are always kept.
//   gates_save writes "@" + track_name + "/timing_gates" (1, or 0 when it cannot).
//   gates_free releases the checkpoints, lap plan, line store and line plan.
// - lighting_read(path) reads a "lighting" file without GL: colours, sun, fog, sky and
//   flare texture names. lighting_load_textures loads the named (or default) sky and
//   flare textures and sets the GL fog; track_load_lighting does both. The sun vector is
//   unit length after a file was read (a zero vector becomes the default direction).
// - Main thread only.
#pragma once
#include <cstdint>

#include "util/util.h"

constexpr int START_GATES_MAX = 160;
constexpr int CHECKPOINTS_MAX = 256;
constexpr int LAP_ENTRIES_MAX = 256;
constexpr int LAP_NO_SWITCH = 100000;
constexpr int LINE_SLOTS = 45;
constexpr int LINE_SKILLS = 3;

// The requested track's folder name; every track file is "@" + track_name + "/" + name.
extern char track_name[256];

struct StartingGate {
  float position[3];  // y: height above the ground
  float angle;        // radians in [-pi, pi]; the rider faces (-sin a, -cos a)
  int statue;         // the start-gate statue, -1 while there is none
  float drop;
};
extern StartingGate start_gates[START_GATES_MAX];
extern int start_gate_count;

struct Checkpoint {
  float point[3];   // A
  float offset[3];  // D, from A; passing is being within `width` of A on D's side
  float width;
  int flag;
};
extern Checkpoint* checkpoints;
extern int checkpoint_count;

// First-lap entries, then normal-lap entries.
extern int* lap_plan;
extern int first_lap_count, normal_lap_count;
extern int first_lap_sections, normal_lap_sections;  // entries below LAP_NO_SWITCH

struct LinePoint {
  float x, y, z, speed, lean;
};
struct RacingLine {
  LinePoint* points;
  int32_t count, rec_ticks, rec_ticks2, runs, best_ticks, best_ticks2, sum_ticks, sum_ticks2, failures;
  int32_t last_picked, line_id;
};
struct LineStore {
  RacingLine* slots;  // sections x LINE_SLOTS
  int sections;
  int line_id_counter;
  int line_count;
};
extern LineStore line_store;
extern int* line_plan[LINE_SKILLS];

void gates_load(const char* path);
int gates_save();
void gates_free();
// Frees the slot's points and resets its counters; last_picked keeps its value.
void racing_line_empty(RacingLine* line);

struct LensFlare {
  float source[3];
  float screen_x, screen_y;
  float offset[8][2];
  float color[8][3];
  float size[8];
  unsigned texture[8];
  int element_count;
  int is_direction;
  float intensity;
  const char* texture_name[8];  // interned
};

enum SkyFace { SKY_N, SKY_E, SKY_S, SKY_W, SKY_U, SKY_ENV, SKY_FACES };

struct Lighting {
  float sun_vector[3];
  float sun_color[3];
  float ambient[3];
  float global_ambient[3];
  unsigned sky[SKY_FACES];             // sky_n, sky_e, sky_s, sky_w, sky_u, sky_env
  const char* sky_name[SKY_FACES];     // interned; null: the default picture
  GrowArray flares;                    // of LensFlare
  float fog_color[4];
  float fog_density;
  int has_file;                        // a "lighting" file was read
};
extern Lighting lighting;

void lighting_read(const char* path);
void lighting_load_textures();
void track_load_lighting(const char* path);
void lighting_free();
