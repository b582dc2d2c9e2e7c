// The four graphics presets: one value per preset for twelve graphics settings.
#include "shell/settings.h"

// Applying a preset and recognising one walk the same rows, so values written by the first compare
// equal in the second. Each key is looked up in the settings table, and the kind of record found
// decides how its number is used. The preset applied is not stored: the current one is worked out
// from the settings on each call.
const char* const PRESET_NAMES[PRESET_COUNT + 1] = {"Compatibility", "High FPS", "Normal",
                                                     "High Detail", "Custom"};

namespace {

// A choice's index or a slider's value, per preset in GraphicsPreset order.
struct PresetRow {
  // Must name a choice or slider row of SETTING_TABLE, because the lookups below are dereferenced
  // without a null check.
  const char* key;
  double values[PRESET_COUNT];
};

constexpr PresetRow PRESET_ROWS[] = {
    {"roost_density", {1000, 0, 1000, 1000}},
    {"reflections", {1, 0, 1, 1}},
    {"lens_flare", {1, 0, 1, 1}},
    {"model_texture_detail", {9, 7, 9, 10}},
    {"model_detail", {50, 25, 50, 75}},
    {"use_shader", {1, 0, 1, 1}},
    {"render_texture", {0, 2, 2, 2}},
    {"texture_compress", {0, 1, 1, 0}},
    {"ground_mipmaps", {1, 1, 1, 1}},
    {"ground_texture_dim", {1, 1, 2, 3}},
    {"ground_texture_detail", {9, 7, 9, 10}},
    {"ground_detail", {70, 50, 70, 90}},
};

bool row_matches(const Settings* s, const PresetRow& row, int preset) {
  const SettingDef* def = settings_find(row.key);
  if (const ChoiceOption* c = setting_choice(s, *def)) return c->index == row.values[preset];
  return setting_slider(s, *def)->value == row.values[preset];
}

}  // namespace

void settings_apply_preset(Settings* s, GraphicsPreset preset) {
  // PRESET_CUSTOM equals PRESET_COUNT and has no column, so it leaves the settings as they are.
  if (preset < 0 || preset >= PRESET_COUNT) return;
  for (const PresetRow& row : PRESET_ROWS) {
    const SettingDef* def = settings_find(row.key);
    if (ChoiceOption* c = setting_choice(s, *def))
      c->index = static_cast<int>(row.values[preset]);
    else
      setting_slider(s, *def)->value = row.values[preset];
  }
}

GraphicsPreset settings_current_preset(const Settings* s) {
  for (int p = 0; p < PRESET_COUNT; p++) {
    bool all = true;
    // Compatibility and Normal differ only in render_texture, texture_compress and
    // ground_texture_dim, so these rows alone tell them apart.
    for (const PresetRow& row : PRESET_ROWS) all = all && row_matches(s, row, p);
    if (all) return static_cast<GraphicsPreset>(p);
  }
  return PRESET_CUSTOM;
}
