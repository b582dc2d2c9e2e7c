// Model look-up, the fallback for unknown names, and the setup-menu display values.
#include <array>
#include <cstdio>
#include <cstring>

#include "bike/bike.h"
#include "util/util.h"

// Looks up bike models in bikespec_table, which is read both by index below BIKESPEC_COUNT and by
// walking to a null entry, so count and terminator must stay in step. bikespec_find reports an
// unknown name as null, while bikespec_choose builds on it and puts a substitute in its place. The
// display functions interpolate the same model ranges that bike_set_fork and bike_set_shock use,
// then scale the result for the menu.
int bikespec_count() { return BIKESPEC_COUNT; }

const BikeSpec* bikespec_at(int index) {
  return index >= 0 && index < BIKESPEC_COUNT ? bikespec_table[index] : nullptr;
}

const BikeSpec* bikespec_find(const char* name) {
  if (!name) return nullptr;
  for (const BikeSpec* const* model = bikespec_table; *model; model++)
    if (std::strcmp((*model)->name, name) == 0) return *model;
  return nullptr;
}

const BikeSpec* bikespec_choose(const char* name) {
  if (!name) name = "";
  if (const BikeSpec* model = bikespec_find(name)) return model;
  // A name such as "my125x" takes the first model with "125" in its name, any other the first with
  // "250f". Table entry 0 stands when the search matches nothing.
  const char* search = std::strstr(name, "125") ? "125" : "250f";
  const BikeSpec* chosen = bikespec_table[0];
  for (const BikeSpec* const* model = bikespec_table; *model; model++) {
    if (std::strstr((*model)->name, search)) {
      chosen = *model;
      break;
    }
  }
  char text[MESSAGE_LINE_BYTES];
  // Each name is cut to 20 characters, so a long request cannot crowd the substitute's name out of
  // the line.
  std::snprintf(text, sizeof text, "bike info for '%.20s' not found using '%.20s' instead", name,
                chosen->name);
  msg_print(text);
  return chosen;
}

float bikespec_fork_spring_display(const BikeSpec* model, float x) {
  return bike_lerp(model->fork_spring_min, model->fork_spring_max, x) * 0.0007440820f;
}
float bikespec_fork_preload_display(const BikeSpec* model, float x) {
  return bike_lerp(model->fork_preload_min, model->fork_preload_max, x) * 304.8f;
}
float bikespec_fork_oil_level_display(const BikeSpec* model, float x) {
  return bike_lerp(model->fork_oil_level_min, model->fork_oil_level_max, x) * 304.8f;
}
float bikespec_shock_spring_display(const BikeSpec* model, float x) {
  return bike_lerp(model->shock_spring_min, model->shock_spring_max, x) * 0.001488164f;
}
float bikespec_shock_preload_display(const BikeSpec* model, float x) {
  return bike_lerp(model->shock_preload_min, model->shock_preload_max, x) * 304.8f;
}
float bikespec_front_sprocket(const BikeSpec* model) { return model->front_sprocket; }
float bikespec_rear_sprocket(const BikeSpec* model) { return model->rear_sprocket; }

// Clamps the gear to the table, then steps down past ratios that are not above zero. If gear 5 is
// the last with a ratio, asking for 6 gives 5. Gear 0 is returned without a look at its ratio.
int bikespec_usable_gear(const BikeSpec* model, int gear) {
  gear = gear < 0 ? 0 : gear > BIKE_GEARS - 1 ? BIKE_GEARS - 1 : gear;
  while (gear > 0 && !(model->gear_ratios[gear] > 0)) gear--;
  return gear;
}

const char* bike_model_name(const Bike* bike) { return bike->model.name; }
const char* bike_engine_class(const Bike* bike) { return bike->model.engine_class; }

const char* const* bike_model_names(int* count) {
  // Built once, on the first call, in table order, so an index here is also valid for bikespec_at.
  // The returned array stays valid between calls.
  static const auto names = [] {
    std::array<const char*, BIKESPEC_COUNT> n{};
    for (int i = 0; i < BIKESPEC_COUNT; i++) n[i] = bikespec_table[i]->name;
    return n;
  }();
  *count = BIKESPEC_COUNT;
  return names.data();
}
