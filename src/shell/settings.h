// The program's one set of settings, the engine parameters derived from them, and the
// command line that overrides both.
//
// Contract:
// - Every setting the player can change is a widget record (shell/widget.h) inside
//   Settings; the program reads a choice's index, a slider's value or a text buffer
//   directly. SETTING_TABLE describes every record once (label, kind, options or range,
//   default, configuration or setup key); settings_reset builds the records from it, and
//   the configuration file, the bike setup and the menus walk the same table.
// - Settings owns its text buffers and is not copyable; `settings` is the program's
//   instance, ready (at its defaults) before main runs.
// - settings_apply_preset puts one column of the graphics presets into the twelve
//   graphics settings that have one; settings_current_preset names the column they all
//   match, or PRESET_CUSTOM.
// - engine_derive computes EngineParams from the settings; parse_options then lets the
//   command line override them. Both write the globals below, main thread only.
// - parse_options writes its messages to err and returns OPTIONS_GO_ON, OPTIONS_ERROR
//   (the caller ends with status 1 at once) or OPTIONS_OPEN_HOME (the caller opens the
//   user folder and ends with status 0 at once). The texts it keeps point into argv or
//   the environment, which outlive the run.
#pragma once
#include <array>
#include <cstdio>

#include "shell/widget.h"

constexpr int GATE_COUNT = 40;
constexpr int SERVER_HISTORY_COUNT = 16;
constexpr int SERVER_NAME_MAX = 127;

struct Settings {
  Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Race.
  ChoiceOption skill, record_demo, time_trial_abort, track, playback_mode;
  SliderOption laps, minutes;
  ChoiceOption gates[GATE_COUNT];

  // Display, camera and sound.
  ChoiceOption video_mode, rigid_camera, hide_rider;
  SliderOption fov, first_person_angle, first_person_height, ghost_fade_distance, volume;

  // Graphics.
  ChoiceOption render_texture, ground_texture_dim, ground_mipmaps, texture_compress, use_shader,
      use_fbo, reflections, lens_flare;
  SliderOption ground_texture_detail, ground_detail, model_detail, model_texture_detail,
      roost_density;

  // Rider identity.
  ChoiceOption bike, bike_texture, wheel_texture, rider_texture, head_texture;
  TextField number, name;

  // Multiplayer.
  TextField server_name;

  // Bike setup.
  SliderOption stability, leveling, roll_damping, roll_limit_angle, roll_limit_factor,
      steering_damping, steering_strength, max_steering_force, direct_steering,
      slow_damping_speed, slow_damping_factor, land_damping_falloff, land_damping_factor,
      full_lock_speed, restricted_lock_speed, restricted_lock;
  ChoiceOption arcade, front_brake, rear_brake, stop_wheelies, auto_shift, auto_dab, sticky_dab,
      reverse_steering, lean_indicator;
  SliderOption auto_clutch_rpms, brake_torque, rear_brake_torque, max_dab_speed,
      front_sprocket_adjustment, rear_sprocket_adjustment, fork_compression_adjustment,
      fork_rebound_adjustment, fork_spring_rate_adjustment, fork_preload_adjustment,
      fork_oil_level_adjustment, shock_compression_adjustment, shock_rebound_adjustment,
      shock_spring_rate_adjustment, shock_preload_adjustment, rider_yspring, rider_ydamping,
      rider_zspring, rider_zdamping, rider_mass_distribution;

  // Plain values without a widget.
  int xres, yres;
  int draw_fps, draw_time, draw_ping, draw_render_stats;
  int spy;
  const char* configured_track;
  int billboard_lookahead;
  char server_name_history[SERVER_HISTORY_COUNT][SERVER_NAME_MAX + 1];

  // Storage of the text fields.
  char number_text[4];
  char name_text[64];
  char server_name_text[SERVER_NAME_MAX + 1];
};
extern Settings settings;

enum SettingKind { SETTING_CHOICE, SETTING_SLIDER, SETTING_TEXT };
// The table's sections. Rider identity and bike setup use setup keys (also written to
// setup files); the rest are configuration keys.
enum SettingGroup {
  SETTINGS_RACE,
  SETTINGS_DISPLAY,
  SETTINGS_GRAPHICS,
  SETTINGS_RIDER,
  SETTINGS_MULTIPLAYER,
  SETTINGS_BIKE_SETUP,
};

struct SettingDef {
  const char* key;
  const char* label;
  SettingGroup group;
  SettingKind kind;
  // Choice: the options (none for a list built at start-up) and the default index;
  // default_text names the default of a list that is built later ("Bike").
  const char* const* options;
  int option_count;
  int default_index;
  // A list that another module owns (the bike models): its options and count.
  const char* const* (*options_of)(int* count);
  // Slider.
  double minimum, maximum, step, default_value;
  // Text: the maximum length; default_text is the initial text.
  int max_length;
  const char* default_text;
  // The configuration writer skips the keys that are only read ("use_fbo").
  bool written;
  // Where the record lives: the member and, for the gates, its element.
  void* (*record)(Settings& s, int element);
  int element;
  char* (*text_buffer)(Settings& s);
};

constexpr int SETTING_COUNT = 121;
extern const std::array<SettingDef, SETTING_COUNT> SETTING_TABLE;

// Puts every record and plain value at its default.
void settings_reset(Settings* s);
// The row of the given key (exact, case-sensitive), or null.
const SettingDef* settings_find(const char* key);
// A row's record; null when the row is of another kind.
ChoiceOption* setting_choice(Settings* s, const SettingDef& def);
SliderOption* setting_slider(Settings* s, const SettingDef& def);
TextField* setting_text(Settings* s, const SettingDef& def);
const ChoiceOption* setting_choice(const Settings* s, const SettingDef& def);
const SliderOption* setting_slider(const Settings* s, const SettingDef& def);
// Start-up step 3: the 16 history entries become empty.
void settings_clear_server_history(Settings* s);

enum GraphicsPreset {
  PRESET_COMPATIBILITY,
  PRESET_HIGH_FPS,
  PRESET_NORMAL,
  PRESET_HIGH_DETAIL,
  PRESET_COUNT,
  PRESET_CUSTOM = PRESET_COUNT,
};
// "Compatibility", "High FPS", "Normal", "High Detail", then "Custom".
extern const char* const PRESET_NAMES[PRESET_COUNT + 1];
void settings_apply_preset(Settings* s, GraphicsPreset preset);
GraphicsPreset settings_current_preset(const Settings* s);

struct EngineParams {
  float terrain_detail;
  int ground_texture_drop;
  int ground_texture_size;
  float lod_scale;
  float lod_bias;
  int texture_drop;
  int texture_compression;
  int roost_frequency;
  int reflections;
};
extern EngineParams engine_params;
EngineParams engine_derive(const Settings& s);

// Flags and values set only by the command line.
struct CommandLine {
  int fugly = 0;
  int no_sound = 0;
  int no_vertex_arrays = 0;
  int learn = 0;
  int no_mmx = 0;
  int debug_level = 0;
  int practice = 0;
  int warp = 0;
  float erode = 0;
  float max_detail_distance = 0;
  float lock_fps = 0;
  float fake_lag = 0;  // seconds
  int fake_loss = 0;   // percent
  const char* record_audio = nullptr;
  int record_video = 0;
  int rotate_lineup = 0;
  int editor = 0;
  int hidden_pause = 0;
  int hidden_hud = 0;
  int depth = 16;
  int accurate_skip = 0;
  const char* track = nullptr;
  const char* connect = nullptr;
  // Never logged or shown; DORVANE_PASSWORD gives it without the process list.
  const char* password = nullptr;
  float chase_center[3] = {0, 2.52f, 0.52f};
  int open_home = 0;
  int glfinish = 0;
  int print_orientation = 0;
  const char* demo_to_play = nullptr;
};
extern CommandLine command_line;

// The argument cursor: the arguments not yet taken and whether "--" was seen.
struct OptCursor {
  char** args;
  int left;
  int end_of_options;
};
// 1 when the current argument is the option name (and consumes it). A flag option passes
// no value pointer. A value option sets *value to its text, or to null when the name is
// the last argument.
int opt_match(OptCursor* cursor, const char* name, const char** value);

enum OptionsResult { OPTIONS_GO_ON = 0, OPTIONS_ERROR = 1, OPTIONS_OPEN_HOME = 2 };
// Parses argv[1..] into settings, engine_params and command_line.
OptionsResult parse_options(int argc, char** argv, FILE* err = stderr);

// The window request, bounded: a side of 0..16384 (0 is the desktop size, a negative
// one becomes 0) and a colour depth of 16, 24 or 32 (anything else is 16).
int settings_window_side(int value);
int settings_window_depth(int value);
