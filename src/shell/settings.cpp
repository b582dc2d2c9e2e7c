// The settings table: every setting once, as data, and the records built from it.
#include "bike/bike.h"
#include "shell/settings.h"

#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace {

using RecordOf = void* (*)(Settings&, int);

// Turns a pointer to a member of Settings into a plain function that finds that member in
// whichever Settings it is given, so its address can sit in a constant table. The type is lost in
// the void*, so a row's kind must agree with its member's type: settings_reset and the typed
// accessors cast by kind alone.
template <auto M>
void* member(Settings& s, int element) {
  // decltype of s.*M is a reference, and a reference never counts as an array; without removing
  // it, gates would take the other branch and element would be ignored.
  if constexpr (std::is_array_v<std::remove_reference_t<decltype(s.*M)>>)
    return &(s.*M)[element];
  else
    return &(s.*M);
}

// The same device for the character array behind a text field.
template <auto M>
char* buffer(Settings& s) {
  return s.*M;
}

// In each list the position is the value: default_index and the record's index count from 0 in
// this order. Inserting an entry anywhere but at the end changes what the defaults below select.
constexpr const char* NO_YES[] = {"No", "Yes"};
constexpr const char* SKILLS[] = {"Novice", "Amateur", "Expert"};
constexpr const char* PLAYBACK_MODES[] = {"Playback Only", "Race Against"};
// gate_default returns positions in this list: 0 for an empty gate, 1 for the human, 2 for a
// robot.
constexpr const char* GATE_KINDS[] = {"Empty", "Human", "Robot", "Robot (2 stroke)",
                                      "Robot (4 stroke)"};
// The display modes are appended at start-up; these two always lead the list.
constexpr const char* VIDEO_MODES[] = {"Default Fullscreen", "Windowed"};
constexpr const char* RENDER_METHODS[] = {"Software", "Hardware/Copy", "Hardware/Direct"};
constexpr const char* GROUND_TEXTURE_DIMS[] = {"32x32",   "64x64",   "128x128",
                                               "256x256", "512x512", "1024x1024"};
constexpr const char* COMPRESS_MODES[] = {"No", "Yes", "Always"};
constexpr const char* BRAKE_MODES[] = {"Normal", "Antilock"};
constexpr const char* WHEELIE_MODES[] = {"No", "Yes", "Front Only"};

// "Gate 1".."Gate 40" and "slot00".."slot39".
struct NumberedNames {
  // Twelve bytes hold the longest text, "Gate 40", with its terminator. The array starts zeroed,
  // so no terminator has to be written.
  char text[GATE_COUNT][12];
};
// Builds the names at compile time, with one or two digits, so numbers must stay below 100.
// min_digits pads with zeros: prefix "slot" and number 7 with two digits give "slot07", while
// "Gate " with one digit gives "Gate 7".
constexpr NumberedNames numbered(const char* prefix, int first, int min_digits) {
  NumberedNames names{};
  for (int i = 0; i < GATE_COUNT; i++) {
    char* out = names.text[i];
    int n = 0;
    while (prefix[n]) {
      out[n] = prefix[n];
      n++;
    }
    int number = first + i;
    int digits = number >= 10 ? 2 : 1;
    if (digits < min_digits) digits = min_digits;
    // Digits are filled in from the right: for 7 in two places, '7' goes last, number becomes 0,
    // and '0' lands in front of it.
    for (int d = digits - 1; d >= 0; d--, number /= 10)
      out[n + d] = static_cast<char>('0' + number % 10);
  }
  return names;
}
// These are named constants because the table rows keep pointers into their text, which must live
// as long as the table does.
constexpr NumberedNames GATE_LABELS = numbered("Gate ", 1, 1);
constexpr NumberedNames GATE_KEYS = numbered("slot", 0, 2);

// The default lineup: the human in "Gate 20" between five robots.
constexpr int gate_default(int i) {
  // i counts from 0 and the labels from 1, so i = 19 is "Gate 20" and gets the human.
  int gate = i + 1;
  if (gate == 20) return 1;
  if (gate == 18 || gate == 19 || gate == 21 || gate == 22 || gate == 23) return 2;
  return 0;
}

// The row keeps the pointer to the options and does not copy them, so the list must have static
// storage. element matters only when the member is an array, as with gates.
constexpr SettingDef choice(const char* key, const char* label, SettingGroup group,
                            std::span<const char* const> options, int default_index,
                            RecordOf record, int element = 0) {
  SettingDef d{};
  d.key = key;
  d.label = label;
  d.group = group;
  d.kind = SETTING_CHOICE;
  d.options = options.data();
  d.option_count = static_cast<int>(options.size());
  d.default_index = default_index;
  d.written = true;
  d.record = record;
  d.element = element;
  return d;
}

// A choice whose options are built at start-up.
constexpr SettingDef runtime_choice(const char* key, const char* label, SettingGroup group,
                                    RecordOf record, const char* default_text = nullptr) {
  // The empty list leaves options null and the count 0, and settings_reset passes that on unless
  // the row also gets an options_of function. Until the list is filled, index 0 refers to nothing.
  SettingDef d = choice(key, label, group, {}, 0, record);
  d.default_text = default_text;
  return d;
}

// The numbers are stored as given and the default is not compared with the range, so a new row has
// to be written with its default between minimum and maximum.
constexpr SettingDef slider(const char* key, const char* label, SettingGroup group, double minimum,
                            double maximum, double step, double default_value, RecordOf record) {
  SettingDef d{};
  d.key = key;
  d.label = label;
  d.group = group;
  d.kind = SETTING_SLIDER;
  d.minimum = minimum;
  d.maximum = maximum;
  d.step = step;
  d.default_value = default_value;
  d.written = true;
  d.record = record;
  return d;
}

// The maximum length is the buffer's size less the terminator.
template <auto Field, auto Buffer>
constexpr SettingDef text(const char* key, const char* label, SettingGroup group,
                          const char* default_text) {
  SettingDef d{};
  d.key = key;
  d.label = label;
  d.group = group;
  d.kind = SETTING_TEXT;
  // sizeof does not evaluate its operand, so no Settings object is needed. A char[8] member gives
  // 7. Buffer must name a real array: for a pointer this would measure the pointer.
  d.max_length = static_cast<int>(sizeof(std::declval<Settings&>().*Buffer)) - 1;
  d.default_text = default_text;
  d.written = true;
  d.record = member<Field>;
  d.text_buffer = buffer<Buffer>;
  return d;
}

// The count travels with the rows so that the assertion after make_table can compare it with
// SETTING_COUNT.
struct Table {
  std::array<SettingDef, SETTING_COUNT> rows;
  int count;
};

// Runs wholly at compile time. Adding a setting means one more row here, a member in Settings and
// a matching SETTING_COUNT.
constexpr Table make_table() {
  std::array<SettingDef, SETTING_COUNT> t{};
  int n = 0;
  // One row too many would write past the array, which is an error in constant evaluation and so
  // stops the build. Too few rows are caught by the assertion on the count.
  auto add = [&](const SettingDef& d) { t[n++] = d; };
  constexpr SettingGroup R = SETTINGS_RACE, D = SETTINGS_DISPLAY, G = SETTINGS_GRAPHICS,
                         P = SETTINGS_RIDER, M = SETTINGS_MULTIPLAYER, B = SETTINGS_BIKE_SETUP;

  add(choice("skill", "Robot Skill", R, SKILLS, 0, member<&Settings::skill>));
  add(slider("laps", "Laps", R, 0, 50, 1, 5, member<&Settings::laps>));
  add(slider("minutes", "Minutes", R, 0, 60, 1, 0, member<&Settings::minutes>));
  add(choice("record", "Record Demo", R, NO_YES, 0, member<&Settings::record_demo>));
  add(choice("time_trial_abort", "Backing Up Aborts Attempt", R, NO_YES, 1,
             member<&Settings::time_trial_abort>));
  // Written as the folder name of the chosen track, not as its display name.
  add(runtime_choice("track", "Track", R, member<&Settings::track>));
  add(choice("playback_mode", "Playback Mode", R, PLAYBACK_MODES, 0,
             member<&Settings::playback_mode>));
  // Forty rows share the one member gates, told apart by element: for i = 2 the key is "slot02",
  // the label "Gate 3" and the record gates[2].
  for (int i = 0; i < GATE_COUNT; i++)
    add(choice(GATE_KEYS.text[i], GATE_LABELS.text[i], R, GATE_KINDS, gate_default(i),
               member<&Settings::gates>, i));

  add(choice("video_mode", "Video Mode", D, VIDEO_MODES, 0, member<&Settings::video_mode>));
  add(slider("fov", "Field Of View", D, 10, 170, 1, 110, member<&Settings::fov>));
  add(choice("rigid_camera", "Rigid 3rd person camera", D, NO_YES, 0,
             member<&Settings::rigid_camera>));
  add(slider("first_person_angle", "1st Person Angle", D, 0, 40, 1, 0,
             member<&Settings::first_person_angle>));
  // The step is 1/32, which binary floating point holds exactly, so 32 steps lead from 0 to
  // exactly 1 without rounding.
  add(slider("first_person_height", "1st Person Height", D, 0, 1, 0.03125, 0,
             member<&Settings::first_person_height>));
  add(choice("hide_rider", "Hide 1st Person Rider", D, NO_YES, 0, member<&Settings::hide_rider>));
  add(slider("ghost_fade_distance", "Ghost Fade Distance", D, 0, 40, 1, 10,
             member<&Settings::ghost_fade_distance>));
  add(slider("volume", "Volume", D, 0, 10, 1, 10, member<&Settings::volume>));

  add(choice("render_texture", "Terrain Rendering Method", G, RENDER_METHODS, 2,
             member<&Settings::render_texture>));
  // Each entry doubles the side, so index i stands for 32 << i: the default 2 is 128x128 and the
  // last, 5, is 1024x1024.
  add(choice("ground_texture_dim", "Ground Texture Resolution", G, GROUND_TEXTURE_DIMS, 2,
             member<&Settings::ground_texture_dim>));
  add(slider("ground_texture_detail", "Ground Texture Levels", G, 0, 10, 1, 9,
             member<&Settings::ground_texture_detail>));
  add(slider("ground_detail", "Ground Geometric Detail", G, 0, 100, 1, 50,
             member<&Settings::ground_detail>));
  add(choice("ground_mipmaps", "Enable Ground Mipmaps", G, NO_YES, 1,
             member<&Settings::ground_mipmaps>));
  add(choice("texture_compress", "Compress Textures", G, COMPRESS_MODES, 1,
             member<&Settings::texture_compress>));
  add(choice("use_shader", "Use Shader Programs", G, NO_YES, 1, member<&Settings::use_shader>));
  SettingDef fbo =
      choice("use_fbo", "Use Framebuffer Objects", G, NO_YES, 1, member<&Settings::use_fbo>);
  // choice sets written to true, so the row is changed in a local copy before it is added. It is
  // the only row in the table with written false.
  fbo.written = false;
  add(fbo);
  add(slider("model_detail", "Model Geometric Detail", G, 0, 100, 1, 50,
             member<&Settings::model_detail>));
  add(slider("model_texture_detail", "Model Texture Detail", G, 0, 10, 1, 9,
             member<&Settings::model_texture_detail>));
  add(slider("roost_density", "Roost Density", G, 0, 1000, 10, 250,
             member<&Settings::roost_density>));
  add(choice("reflections", "Enable Reflections", G, NO_YES, 1, member<&Settings::reflections>));
  add(choice("lens_flare", "Enable Lens Flares", G, NO_YES, 1, member<&Settings::lens_flare>));

  // The options are the bike model table's names, in its order.
  SettingDef bike = runtime_choice("bike", "Bike", P, member<&Settings::bike>, "450sxf(2011)");
  // With this set, settings_reset fetches the list itself and looks for the default by name, so
  // reordering the bike models does not change which bike is the default.
  bike.options_of = bike_model_names;
  add(bike);
  // These four have neither options_of nor a default text, so a reset leaves them with an empty
  // list and index 0.
  add(runtime_choice("bike_texture", "Bike Graphics", P, member<&Settings::bike_texture>));
  add(runtime_choice("wheel_texture", "Wheel Graphics", P, member<&Settings::wheel_texture>));
  add(runtime_choice("rider_texture", "Riding Gear", P, member<&Settings::rider_texture>));
  add(runtime_choice("head_texture", "Helmet", P, member<&Settings::head_texture>));
  // The two template arguments are a pair: the field's record and the array it edits. Naming
  // another field's array would make both edit the same text.
  add(text<&Settings::number, &Settings::number_text>("number", "Number", P, "999"));
  add(text<&Settings::name, &Settings::name_text>("name", "Name", P, "Joe Motocross"));

  // No public server is known: the player types one in.
  add(text<&Settings::server_name, &Settings::server_name_text>("server_name", "Server", M, ""));

  add(slider("stability", "Stability", B, 0, 100, 1, 100, member<&Settings::stability>));
  add(slider("leveling", "Leveling", B, 0, 100, 1, 20, member<&Settings::leveling>));
  add(slider("roll_damping", "Roll Damping", B, 0, 100, 1, 60, member<&Settings::roll_damping>));
  add(slider("roll_limit_angle", "Roll Limit Angle", B, 0, 180, 1, 45,
             member<&Settings::roll_limit_angle>));
  add(slider("roll_limit_factor", "Roll Limit Factor", B, 0, 64, 1, 10,
             member<&Settings::roll_limit_factor>));
  add(slider("steering_damping", "Steering Damping", B, 0, 100, 1, 45,
             member<&Settings::steering_damping>));
  add(slider("steering_strength", "Steering Strength", B, 0, 100, 1, 75,
             member<&Settings::steering_strength>));
  add(slider("max_steering_force", "Max Steering Force", B, 0, 1000, 5, 400,
             member<&Settings::max_steering_force>));
  add(slider("direct_steering", "Direct Steering", B, 0, 1, 0.125, 1,
             member<&Settings::direct_steering>));
  add(slider("slow_damping_speed", "Slow Damping Speed", B, 0, 100, 1, 40,
             member<&Settings::slow_damping_speed>));
  add(slider("slow_damping_factor", "Slow Damping Factor", B, 1, 10, 0.25, 2,
             member<&Settings::slow_damping_factor>));
  // Steps of 1/16 are exact in binary: eight of them cover 0 to 0.5, and the default 0.25 is the
  // fourth.
  add(slider("land_damping_falloff", "Landing Damping Falloff", B, 0, 0.5, 0.0625, 0.25,
             member<&Settings::land_damping_falloff>));
  add(slider("land_damping_factor", "Landing Damping Factor", B, 1, 3, 0.25, 2,
             member<&Settings::land_damping_factor>));
  add(slider("full_lock_speed", "Full Lock Speed", B, 1, 100, 1, 10,
             member<&Settings::full_lock_speed>));
  add(slider("restricted_lock_speed", "Restricted Lock Speed", B, 1, 100, 1, 50,
             member<&Settings::restricted_lock_speed>));
  add(slider("restricted_lock", "Restricted Lock Angle", B, 0, 45, 0.125, 7.5,
             member<&Settings::restricted_lock>));
  add(choice("arcade", "Arcade Physics", B, NO_YES, 1, member<&Settings::arcade>));
  // The two brakes share a list but not a default: 1 is Antilock for the front, 0 is Normal for
  // the rear.
  add(choice("front_brake", "Front Brake", B, BRAKE_MODES, 1, member<&Settings::front_brake>));
  add(choice("rear_brake", "Rear Brake", B, BRAKE_MODES, 0, member<&Settings::rear_brake>));
  add(choice("stop_wheelies", "Stop Wheelies", B, WHEELIE_MODES, 0,
             member<&Settings::stop_wheelies>));
  add(choice("auto_shift", "Automatic Shifting", B, NO_YES, 1, member<&Settings::auto_shift>));
  add(choice("auto_dab", "Dab When Stopped", B, NO_YES, 1, member<&Settings::auto_dab>));
  add(choice("sticky_dab", "Sticky Sit/Dab", B, NO_YES, 0, member<&Settings::sticky_dab>));
  add(choice("reverse_steering", "Reversed Steering", B, NO_YES, 1,
             member<&Settings::reverse_steering>));
  add(choice("lean_indicator", "Lean Indicator", B, NO_YES, 1, member<&Settings::lean_indicator>));
  add(slider("auto_clutch_rpms", "Auto Clutch RPMs", B, 0, 5000, 100, 5000,
             member<&Settings::auto_clutch_rpms>));
  add(slider("brake_torque", "Braking Torque (Front)", B, 0, 500, 10, 250,
             member<&Settings::brake_torque>));
  add(slider("rear_brake_torque", "Braking Torque (Rear)", B, 0, 500, 10, 250,
             member<&Settings::rear_brake_torque>));
  add(slider("max_dab_speed", "Max Dab Speed (MPH)", B, 5, 20, 1, 20,
             member<&Settings::max_dab_speed>));
  // Centred on 0, unlike the damping and spring rows below, whose neutral-looking middle is 50 on
  // a scale of 0 to 100.
  add(slider("front_sprocket_adjustment", "Countershaft Sprocket", B, -2, 2, 1, 0,
             member<&Settings::front_sprocket_adjustment>));
  add(slider("rear_sprocket_adjustment", "Rear Sprocket", B, -2, 2, 1, 0,
             member<&Settings::rear_sprocket_adjustment>));
  add(slider("fork_compression_adjustment", "Fork Compression Damping", B, 0, 100, 1, 50,
             member<&Settings::fork_compression_adjustment>));
  add(slider("fork_rebound_adjustment", "Fork Rebound Damping", B, 0, 100, 1, 50,
             member<&Settings::fork_rebound_adjustment>));
  add(slider("fork_spring_rate_adjustment", "Fork Spring Rate", B, 0, 100, 1, 50,
             member<&Settings::fork_spring_rate_adjustment>));
  add(slider("fork_preload_adjustment", "Fork Preload", B, 0, 100, 1, 50,
             member<&Settings::fork_preload_adjustment>));
  add(slider("fork_oil_level_adjustment", "Fork Oil Level", B, 0, 100, 1, 50,
             member<&Settings::fork_oil_level_adjustment>));
  add(slider("shock_compression_adjustment", "Shock Compression Damping", B, 0, 100, 1, 50,
             member<&Settings::shock_compression_adjustment>));
  add(slider("shock_rebound_adjustment", "Shock Rebound Damping", B, 0, 100, 1, 50,
             member<&Settings::shock_rebound_adjustment>));
  add(slider("shock_spring_rate_adjustment", "Shock Spring Rate", B, 0, 100, 1, 50,
             member<&Settings::shock_spring_rate_adjustment>));
  add(slider("shock_preload_adjustment", "Shock Preload", B, 0, 100, 1, 50,
             member<&Settings::shock_preload_adjustment>));
  add(slider("rider_yspring", "Rider Vertical Spring", B, 0, 100, 1, 50,
             member<&Settings::rider_yspring>));
  add(slider("rider_ydamping", "Rider Vertical Damping", B, 0, 100, 1, 50,
             member<&Settings::rider_ydamping>));
  add(slider("rider_zspring", "Rider Forward Spring", B, 0, 100, 1, 50,
             member<&Settings::rider_zspring>));
  add(slider("rider_zdamping", "Rider Forward Damping", B, 0, 100, 1, 50,
             member<&Settings::rider_zdamping>));
  // 0.01 has no exact binary form, so values reached by adding steps can differ slightly from the
  // decimal ones; comparing them needs a tolerance. Seventeen steps cover the range.
  add(slider("rider_mass_distribution", "Rider Mass Distribution", B, 0.33, 0.5, 0.01, 0.33,
             member<&Settings::rider_mass_distribution>));

  return {t, n};
}

constexpr Table TABLE = make_table();
static_assert(TABLE.count == SETTING_COUNT, "SETTING_COUNT must match the table");

}  // namespace

// A compile-time constant, so it is complete before the constructor of settings reads it during
// static initialisation. That constructor also calls bike_model_names through the bike row, so the
// function must work before main starts.
constexpr std::array<SettingDef, SETTING_COUNT> SETTING_TABLE = TABLE.rows;
Settings settings;

Settings::Settings() { settings_reset(this); }

// Puts every record back to its table default. Each one is rebuilt from an empty value, so option
// lists attached after start-up are dropped and have to be attached again after a reset.
void settings_reset(Settings* s) {
  for (const SettingDef& d : SETTING_TABLE) {
    void* record = d.record(*s, d.element);
    switch (d.kind) {
      case SETTING_CHOICE: {
        auto* c = static_cast<ChoiceOption*>(record);
        *c = ChoiceOption{};
        c->label = d.label;
        c->options = d.options;
        c->count = d.option_count;
        c->index = d.default_index;
        if (d.options_of) {
          // Replaces both the list and the count, and the search then needs the new count. If no
          // name equals the default text, index keeps default_index, which is 0 for the bike.
          c->options = d.options_of(&c->count);
          for (int i = 0; i < c->count; i++)
            if (d.default_text && std::strcmp(c->options[i], d.default_text) == 0) c->index = i;
        }
        break;
      }
      case SETTING_SLIDER: {
        auto* sl = static_cast<SliderOption*>(record);
        *sl = SliderOption{};
        sl->label = d.label;
        sl->value = d.default_value;
        sl->step = d.step;
        sl->minimum = d.minimum;
        sl->maximum = d.maximum;
        break;
      }
      case SETTING_TEXT: {
        auto* t = static_cast<TextField*>(record);
        *t = TextField{};
        t->label = d.label;
        t->max_length = d.max_length;
        // The field points into the same Settings object. A plain memberwise copy of Settings
        // would leave the copy's fields pointing at the original's buffers.
        t->buffer = d.text_buffer(*s);
        // strncpy writes no terminator when the text fills the limit. Clearing max_length + 1
        // bytes first guarantees one: with max_length 3, "9999" is stored as "999" and a zero. A
        // text row needs a default that is not null, though it may be empty.
        std::memset(t->buffer, 0, static_cast<size_t>(d.max_length) + 1);
        std::strncpy(t->buffer, d.default_text, static_cast<size_t>(d.max_length));
        break;
      }
    }
  }
  // These members have no row in the table, so the loop above does not reach them. A new member
  // without a row needs its default set here, or a reset leaves it alone.
  s->xres = 640;
  s->yres = 480;
  s->draw_fps = 0;
  s->draw_time = 0;
  s->draw_ping = 1;
  s->draw_render_stats = 0;
  s->spy = 0;
  s->configured_track = "rabbithill";
  s->billboard_lookahead = 8;
  settings_clear_server_history(s);
}

// Compares keys exactly, case included, and returns null for an unknown one. The result points
// into the constant table, so it stays valid and must not be freed.
const SettingDef* settings_find(const char* key) {
  for (const SettingDef& d : SETTING_TABLE)
    if (std::strcmp(d.key, key) == 0) return &d;
  return nullptr;
}

// The kind is tested before the cast because the void* carries no type. A row of another kind
// gives null, which lets callers try a row without knowing its kind.
ChoiceOption* setting_choice(Settings* s, const SettingDef& def) {
  return def.kind == SETTING_CHOICE ? static_cast<ChoiceOption*>(def.record(*s, def.element))
                                    : nullptr;
}

SliderOption* setting_slider(Settings* s, const SettingDef& def) {
  return def.kind == SETTING_SLIDER ? static_cast<SliderOption*>(def.record(*s, def.element))
                                    : nullptr;
}

TextField* setting_text(Settings* s, const SettingDef& def) {
  return def.kind == SETTING_TEXT ? static_cast<TextField*>(def.record(*s, def.element)) : nullptr;
}

// The records are reached through non-const accessors; reading through them is safe.
const ChoiceOption* setting_choice(const Settings* s, const SettingDef& def) {
  // The cast also selects the overload: with a const pointer this call would resolve to this same
  // function and never end.
  return setting_choice(const_cast<Settings*>(s), def);
}

const SliderOption* setting_slider(const Settings* s, const SettingDef& def) {
  return setting_slider(const_cast<Settings*>(s), def);
}

void settings_clear_server_history(Settings* s) {
  // sizeof covers the whole history because the member is an array inside Settings; it would not
  // if the member became a pointer.
  std::memset(s->server_name_history, 0, sizeof s->server_name_history);
}

// Holds a side between 0 and 16384: -5 gives 0, 20000 gives 16384, and 640 passes unchanged. Zero
// is kept, not replaced by a default.
int settings_window_side(int value) {
  if (value < 0) return 0;
  return value > 16384 ? 16384 : value;
}

// Accepts 16, 24 and 32 as they are; anything else, 0 and negative values included, becomes 16.
int settings_window_depth(int value) {
  return value == 16 || value == 24 || value == 32 ? value : 16;
}
