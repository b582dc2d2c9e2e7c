/*
 * Checks that a Settings record starts with the values its table declares, can be reset to them,
 * and is turned into the expected engine parameters. The tests that need a record build their own,
 * so they share no mutable state and can run in any order. A row is found by key or by looping
 * over SETTING_TABLE, then setting_choice, setting_slider or setting_text leads from the row to
 * the field in that record. Later tests write indexes and slider values straight into the fields
 * before calling the reset, preset or derive functions.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bike/bike.h"
#include "shell/settings.h"

namespace {

// An index outside 0 to count - 1 gives "(none)", so an empty list can be compared like a filled
// one. Returning std::string makes EXPECT_EQ compare the characters and not the pointers.
std::string option_text(const ChoiceOption& c) {
  return c.index >= 0 && c.index < c.count ? c.options[c.index] : "(none)";
}

// The kind of a row decides which accessor must give a field for it. The null checks are ASSERTs
// because the lines after them dereference the pointer.
TEST(SettingsTable, EveryRowBuildsItsRecord) {
  Settings s;
  std::set<std::string> keys;
  for (const SettingDef& d : SETTING_TABLE) {
    SCOPED_TRACE(d.key);
    EXPECT_TRUE(keys.insert(d.key).second) << "duplicate key";
    // Comparing addresses shows that the lookup returns the table's own row. With a repeated key,
    // one of the two rows would fail here as well as in the set above.
    EXPECT_EQ(settings_find(d.key), &d);
    switch (d.kind) {
      case SETTING_CHOICE: {
        const ChoiceOption* c = setting_choice(&s, d);
        ASSERT_NE(c, nullptr);
        // An accessor of the wrong kind answers null for a row.
        EXPECT_EQ(setting_slider(&s, d), nullptr);
        EXPECT_STREQ(c->label, d.label);
        // option_count is compared only for rows without options_of.
        if (!d.options_of) {
          EXPECT_EQ(c->count, d.option_count);
        }
        // An empty list has no valid index, so the bound applies only once there is an option.
        if (c->count > 0) {
          EXPECT_LT(c->index, c->count);
        }
        EXPECT_EQ(c->rect.x0, -1);
        break;
      }
      case SETTING_SLIDER: {
        const SliderOption* sl = setting_slider(&s, d);
        ASSERT_NE(sl, nullptr);
        EXPECT_STREQ(sl->label, d.label);
        EXPECT_GT(sl->step, 0);
        EXPECT_LT(sl->minimum, sl->maximum);
        // Both ends of the range are allowed: auto_clutch_rpms starts at its maximum of 5000 and
        // first_person_height at its minimum of 0.
        EXPECT_GE(sl->value, sl->minimum);
        EXPECT_LE(sl->value, sl->maximum);
        break;
      }
      case SETTING_TEXT: {
        TextField* t = setting_text(&s, d);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->label, d.label);
        EXPECT_STREQ(t->buffer, d.default_text);
        EXPECT_EQ(t->insert, 1);
        // The buffer lies inside the record's owner, with room for the terminator.
        auto* base = reinterpret_cast<char*>(&s);
        EXPECT_GE(t->buffer, base);
        // max_length leaves out the terminator: number, with a max_length of 3, needs four bytes.
        EXPECT_LE(t->buffer + t->max_length + 1, base + sizeof s);
        break;
      }
    }
  }
  // Keys match exactly, case included: "fov" is a row and "FOV" is not. The gate keys stop at
  // slot39.
  EXPECT_EQ(settings_find("FOV"), nullptr);
  EXPECT_EQ(settings_find("slot40"), nullptr);
  // A row can be found by key and still have written unset, so presence in the table does not
  // imply written.
  EXPECT_FALSE(settings_find("use_fbo")->written);
  EXPECT_TRUE(settings_find("render_texture")->written);
}

// A sample of rows against the published tables, one per kind of range and default.
TEST(SettingsTable, BikeChoiceListsTheModelTableWithItsDefault) {
  Settings s;
  // The loop below uses one index for both lists, so a differing count has to end the test before
  // it.
  ASSERT_EQ(s.bike.count, bikespec_count());
  for (int i = 0; i < s.bike.count; i++) EXPECT_STREQ(s.bike.options[i], bikespec_at(i)->name);
  EXPECT_STREQ(s.bike.options[s.bike.index], "450sxf(2011)");
}

TEST(SettingsTable, RowsHoldTheirRangesAndDefaults) {
  struct SliderRow {
    const char* key;
    const char* label;
    double minimum, maximum, step, value;
  };
  const SliderRow sliders[] = {
      {"laps", "Laps", 0, 50, 1, 5},
      {"fov", "Field Of View", 10, 170, 1, 110},
      {"first_person_height", "1st Person Height", 0, 1, 0.03125, 0},
      {"roost_density", "Roost Density", 0, 1000, 10, 250},
      {"land_damping_falloff", "Landing Damping Falloff", 0, 0.5, 0.0625, 0.25},
      {"restricted_lock", "Restricted Lock Angle", 0, 45, 0.125, 7.5},
      {"auto_clutch_rpms", "Auto Clutch RPMs", 0, 5000, 100, 5000},
      {"front_sprocket_adjustment", "Countershaft Sprocket", -2, 2, 1, 0},
      {"max_dab_speed", "Max Dab Speed (MPH)", 5, 20, 1, 20},
      {"rider_mass_distribution", "Rider Mass Distribution", 0.33, 0.5, 0.01, 0.33},
  };
  Settings s;
  for (const SliderRow& r : sliders) {
    SCOPED_TRACE(r.key);
    const SliderOption* sl = setting_slider(&s, *settings_find(r.key));
    ASSERT_NE(sl, nullptr);
    EXPECT_STREQ(sl->label, r.label);
    // These comparisons are exact. A limit such as 0.33 must be held as the same double as the
    // literal; rounded through a float it would no longer be equal.
    EXPECT_EQ(sl->minimum, r.minimum);
    EXPECT_EQ(sl->maximum, r.maximum);
    EXPECT_EQ(sl->step, r.step);
    EXPECT_EQ(sl->value, r.value);
  }

  struct ChoiceRow {
    const char* key;
    const char* label;
    int count;
    const char* selected;
  };
  const ChoiceRow choices[] = {
      {"skill", "Robot Skill", 3, "Novice"},
      {"time_trial_abort", "Backing Up Aborts Attempt", 2, "Yes"},
      {"video_mode", "Video Mode", 2, "Default Fullscreen"},
      {"render_texture", "Terrain Rendering Method", 3, "Hardware/Direct"},
      {"ground_texture_dim", "Ground Texture Resolution", 6, "128x128"},
      {"texture_compress", "Compress Textures", 3, "Yes"},
      {"front_brake", "Front Brake", 2, "Antilock"},
      {"rear_brake", "Rear Brake", 2, "Normal"},
      {"stop_wheelies", "Stop Wheelies", 3, "No"},
      {"slot00", "Gate 1", 5, "Empty"},
      {"slot39", "Gate 40", 5, "Empty"},
      {"track", "Track", 0, "(none)"},
  };
  for (const ChoiceRow& r : choices) {
    SCOPED_TRACE(r.key);
    const ChoiceOption* c = setting_choice(&s, *settings_find(r.key));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->label, r.label);
    EXPECT_EQ(c->count, r.count);
    // The track row has no options in a new record, so option_text gives "(none)" whatever its
    // index is.
    EXPECT_EQ(option_text(*c), r.selected);
  }
  // A choice row names its default by the option's text, not by its index.
  EXPECT_STREQ(settings_find("bike")->default_text, "450sxf(2011)");
  // The default number "999" fills this field completely.
  EXPECT_EQ(s.number.max_length, 3);
  EXPECT_EQ(s.name.max_length, 63);
  EXPECT_EQ(s.server_name.max_length, 127);
  EXPECT_STREQ(s.name.buffer, "Joe Motocross");
  EXPECT_STREQ(s.number.buffer, "999");
}

TEST(SettingsTable, GroupsHoldTheirRows) {
  // The array is indexed by group, so SETTINGS_BIKE_SETUP has to stay the highest group value. A
  // group added after it needs a larger array here.
  int per_group[SETTINGS_BIKE_SETUP + 1] = {};
  for (const SettingDef& d : SETTING_TABLE) per_group[d.group]++;
  // The gate rows belong to the race group: slots 00 to 39 and seven other rows make 47.
  EXPECT_EQ(per_group[SETTINGS_RACE], 7 + GATE_COUNT);
  EXPECT_EQ(per_group[SETTINGS_DISPLAY], 8);
  EXPECT_EQ(per_group[SETTINGS_GRAPHICS], 13);
  EXPECT_EQ(per_group[SETTINGS_RIDER], 7);
  EXPECT_EQ(per_group[SETTINGS_MULTIPLAYER], 1);
  EXPECT_EQ(per_group[SETTINGS_BIKE_SETUP], 45);
}

TEST(SettingsTable, DefaultLineupPutsTheHumanBetweenFiveRobots) {
  Settings s;
  for (int i = 0; i < GATE_COUNT; i++) {
    char key[8];
    // Keys count from 0 with two digits and labels count from 1: i = 0 gives slot00 and "Gate 1",
    // i = 39 gives slot39 and "Gate 40".
    std::snprintf(key, sizeof key, "slot%02d", i);
    char label[12];
    std::snprintf(label, sizeof label, "Gate %d", i + 1);
    const SettingDef* d = settings_find(key);
    ASSERT_NE(d, nullptr) << key;
    // The accessor must return the gate inside this very record, so that a change made through the
    // row reaches s.gates.
    EXPECT_EQ(setting_choice(&s, *d), &s.gates[i]);
    EXPECT_STREQ(s.gates[i].label, label);
    int gate = i + 1;
    // Gate 20 is tested first because it also lies within 18 to 23. That leaves the robots at
    // gates 18, 19, 21, 22 and 23.
    const char* expected = gate == 20                                 ? "Human"
                           : (gate >= 18 && gate <= 23)               ? "Robot"
                                                                      : "Empty";
    EXPECT_EQ(option_text(s.gates[i]), expected) << label;
  }
}

// A slider, a choice, a text and some plain fields are changed first, so the checks after the
// reset can tell restored values from untouched ones.
TEST(Settings, ResetRestoresDefaultsAndPlainValues) {
  Settings s;
  s.fov.value = 50;
  s.skill.index = 2;
  std::strcpy(s.name.buffer, "Someone");
  s.xres = 1;
  s.draw_ping = 0;
  std::strcpy(s.server_name_history[15], "host");
  settings_reset(&s);
  EXPECT_EQ(s.fov.value, 110);
  EXPECT_EQ(s.skill.index, 0);
  EXPECT_STREQ(s.name.buffer, "Joe Motocross");
  // The last byte of the name's storage must be zero too, not only the one that follows the
  // default text.
  EXPECT_EQ(s.name.buffer[sizeof s.name_text - 1], 0);
  EXPECT_EQ(s.xres, 640);
  EXPECT_EQ(s.yres, 480);
  EXPECT_EQ(s.draw_fps, 0);
  EXPECT_EQ(s.draw_time, 0);
  EXPECT_EQ(s.draw_ping, 1);
  EXPECT_EQ(s.spy, 0);
  EXPECT_STREQ(s.configured_track, "rabbithill");
  EXPECT_EQ(s.billboard_lookahead, 8);
  EXPECT_STREQ(s.server_name_history[15], "");

  // The reset has just emptied the history, so an entry is filled again to give the separate
  // clearing function something to remove.
  std::strcpy(s.server_name_history[3], "x");
  settings_clear_server_history(&s);
  for (const auto& entry : s.server_name_history) EXPECT_STREQ(entry, "");
}

TEST(GraphicsPresets, EachColumnIsRecognisedAndAChangeIsCustom) {
  Settings s;
  for (int p = 0; p < PRESET_COUNT; p++) {
    // Every preset has to read back as itself, which also means that no two presets may set the
    // same values.
    settings_apply_preset(&s, static_cast<GraphicsPreset>(p));
    EXPECT_EQ(settings_current_preset(&s), p) << PRESET_NAMES[p];
  }
  settings_apply_preset(&s, PRESET_HIGH_FPS);
  EXPECT_EQ(s.roost_density.value, 0);
  EXPECT_EQ(s.reflections.index, 0);
  EXPECT_EQ(s.model_detail.value, 25);
  EXPECT_EQ(option_text(s.render_texture), "Hardware/Direct");
  // One changed slider is enough to lose the match with the preset applied above.
  s.ground_detail.value = 51;
  EXPECT_EQ(settings_current_preset(&s), PRESET_CUSTOM);
  EXPECT_STREQ(PRESET_NAMES[PRESET_CUSTOM], "Custom");

  settings_apply_preset(&s, PRESET_HIGH_DETAIL);
  EXPECT_EQ(option_text(s.ground_texture_dim), "256x256");
  EXPECT_EQ(option_text(s.texture_compress), "No");
  EXPECT_EQ(s.ground_detail.value, 90);
  // Settings without a preset are left alone.
  s.fov.value = 90;
  settings_apply_preset(&s, PRESET_NORMAL);
  EXPECT_EQ(s.fov.value, 90);
}

// The defaults of a new record form a mix of their own, so it reads as custom until a preset is
// applied.
TEST(GraphicsPresets, RecordDefaultsAreNoPreset) {
  Settings s;
  EXPECT_EQ(settings_current_preset(&s), PRESET_CUSTOM);
}

TEST(EngineDerive, CompatibilityDefaults) {
  Settings s;
  settings_apply_preset(&s, PRESET_COMPATIBILITY);
  EXPECT_EQ(option_text(s.render_texture), "Software");
  EXPECT_EQ(option_text(s.texture_compress), "No");
  EXPECT_EQ(option_text(s.ground_texture_dim), "64x64");
  EngineParams p = engine_derive(s);
  // Terrain detail is 0.125 divided by the ground detail slider, so a higher slider gives a
  // smaller number: 70 gives about 0.00179 and 100 gives 0.00125.
  EXPECT_FLOAT_EQ(p.terrain_detail, 0.125f / 70);
  EXPECT_EQ(p.ground_texture_drop, 1);
  EXPECT_EQ(p.ground_texture_size, 64);
  EXPECT_FLOAT_EQ(p.lod_scale, 1);
  EXPECT_FLOAT_EQ(p.lod_bias, 0);
  EXPECT_EQ(p.texture_drop, 1);
  EXPECT_EQ(p.texture_compression, 0);
  EXPECT_EQ(p.roost_frequency, 1000);
  EXPECT_EQ(p.reflections, 1);
}

TEST(EngineDerive, ModelDetailGivesLodScaleAndBias) {
  struct Row {
    double detail;
    float scale, bias;
  };
  // The scales fit 2 - detail / 50, cubed below 50: detail 25 gives 1.5 cubed, which is 3.375, and
  // detail 75 gives 0.5. The bias is 50 for both 0 and 10, and 0 from 50 upwards.
  const Row rows[] = {{0, 8, 50}, {10, 5.832f, 50}, {25, 3.375f, 12.5f},
                      {50, 1, 0},  {75, 0.5f, 0},    {100, 0, 0}};
  Settings s;
  for (const Row& r : rows) {
    s.model_detail.value = r.detail;
    EngineParams p = engine_derive(s);
    EXPECT_FLOAT_EQ(p.lod_scale, r.scale) << r.detail;
    EXPECT_FLOAT_EQ(p.lod_bias, r.bias) << r.detail;
  }
}

TEST(EngineDerive, LevelsResolutionAndGroundDetail) {
  Settings s;
  struct Levels {
    double levels;
    int drop;
  };
  // The drop is ten minus the slider with the fraction cut off: 9.5 leaves 0.5 and drops nothing,
  // while 9 drops one level.
  for (Levels l : {Levels{10, 0}, Levels{9.5, 0}, Levels{9, 1}, Levels{0, 10}}) {
    s.ground_texture_detail.value = l.levels;
    s.model_texture_detail.value = l.levels;
    EngineParams p = engine_derive(s);
    EXPECT_EQ(p.ground_texture_drop, l.drop) << l.levels;
    EXPECT_EQ(p.texture_drop, l.drop) << l.levels;
  }
  for (int i = 0; i < 6; i++) {
    s.ground_texture_dim.index = i;
    // Each step of the choice doubles the side: index 0 gives 32, index 2 gives 128 and index 5
    // gives 1024.
    EXPECT_EQ(engine_derive(s).ground_texture_size, 32 << i);
  }
  s.texture_compress.index = 2;
  // The fraction is cut off, not rounded: 255.9 has to give 255.
  s.roost_density.value = 255.9;
  s.reflections.index = 0;
  EngineParams p = engine_derive(s);
  EXPECT_EQ(p.texture_compression, 2);
  EXPECT_EQ(p.roost_frequency, 255);
  EXPECT_EQ(p.reflections, 0);

  // The slider reaches 0; the mesh then takes its coarsest finite detail.
  s.ground_detail.value = 0;
  p = engine_derive(s);
  EXPECT_TRUE(std::isfinite(p.terrain_detail));
  // This is the value a ground detail of 1 would give, so zero never acts as the divisor.
  EXPECT_FLOAT_EQ(p.terrain_detail, 0.125f);
  s.ground_detail.value = 100;
  EXPECT_FLOAT_EQ(engine_derive(s).terrain_detail, 0.00125f);
}

TEST(WindowRequest, SidesAndDepthAreBounded) {
  struct Side {
    int in, out;
  };
  // Sides are clamped to 0 to 16384: -5 becomes 0 and 70000 becomes 16384.
  for (Side c : {Side{0, 0}, Side{-5, 0}, Side{640, 640}, Side{16384, 16384}, Side{70000, 16384}})
    EXPECT_EQ(settings_window_side(c.in), c.out) << c.in;
  struct Depth {
    int in, out;
  };
  // A depth other than 16, 24 or 32 falls back to 16 and not to the nearest of them: 512 gives 16,
  // not 32.
  for (Depth c : {Depth{16, 16}, Depth{24, 24}, Depth{32, 32}, Depth{512, 16}, Depth{0, 16},
                  Depth{8, 16}})
    EXPECT_EQ(settings_window_depth(c.in), c.out) << c.in;
}

}  // namespace
