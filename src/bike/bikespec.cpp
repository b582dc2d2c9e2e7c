// Model look-up, the fallback for unknown names, and the setup-menu display values.
#include <array>
#include <cstdio>
#include <cstring>

#include "bike/bike.h"
#include "util/util.h"

int bikespec_count() { return BIKESPEC_COUNT; }

const BikeSpec* bikespec_at(int index) {
  return index >= 0 && index < BIKESPEC_COUNT ? bikespec_table[index] : nullptr;
}

const BikeSpec* bikespec_find(const char* name) {
  if (!name) return nullptr;
  for (const BikeSpec* const* spec = bikespec_table; *spec; spec++)
    if (std::strcmp((*spec)->name, name) == 0) return *spec;
  return nullptr;
}

const BikeSpec* bikespec_choose(const char* name) {
  if (!name) name = "";
  if (const BikeSpec* spec = bikespec_find(name)) return spec;
  const char* search = std::strstr(name, "125") ? "125" : "250f";
  const BikeSpec* chosen = bikespec_table[0];
  for (const BikeSpec* const* spec = bikespec_table; *spec; spec++) {
    if (std::strstr((*spec)->name, search)) {
      chosen = *spec;
      break;
    }
  }
  char text[MESSAGE_LINE_BYTES];
  std::snprintf(text, sizeof text, "bike info for '%.20s' not found using '%.20s' instead", name,
                chosen->name);
  msg_print(text);
  return chosen;
}

float bikespec_fork_spring_display(const BikeSpec* spec, float x) {
  return bike_lerp(spec->fork_spring_min, spec->fork_spring_max, x) * 0.0007440820f;
}
float bikespec_fork_preload_display(const BikeSpec* spec, float x) {
  return bike_lerp(spec->fork_preload_min, spec->fork_preload_max, x) * 304.8f;
}
float bikespec_fork_oil_level_display(const BikeSpec* spec, float x) {
  return bike_lerp(spec->fork_oil_level_min, spec->fork_oil_level_max, x) * 304.8f;
}
float bikespec_shock_spring_display(const BikeSpec* spec, float x) {
  return bike_lerp(spec->shock_spring_min, spec->shock_spring_max, x) * 0.001488164f;
}
float bikespec_shock_preload_display(const BikeSpec* spec, float x) {
  return bike_lerp(spec->shock_preload_min, spec->shock_preload_max, x) * 304.8f;
}
float bikespec_front_sprocket(const BikeSpec* spec) { return spec->front_sprocket; }
float bikespec_rear_sprocket(const BikeSpec* spec) { return spec->rear_sprocket; }

int bikespec_usable_gear(const BikeSpec* spec, int gear) {
  gear = gear < 0 ? 0 : gear > BIKE_GEARS - 1 ? BIKE_GEARS - 1 : gear;
  while (gear > 0 && !(spec->gear_ratios[gear] > 0)) gear--;
  return gear;
}

const char* bike_model_name(const Bike* bike) { return bike->spec.name; }
const char* bike_engine_class(const Bike* bike) { return bike->spec.engine_class; }

const char* const* bike_model_names(int* count) {
  static const auto names = [] {
    std::array<const char*, BIKESPEC_COUNT> n{};
    for (int i = 0; i < BIKESPEC_COUNT; i++) n[i] = bikespec_table[i]->name;
    return n;
  }();
  *count = BIKESPEC_COUNT;
  return names.data();
}
