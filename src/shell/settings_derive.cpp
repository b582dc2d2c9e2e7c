// The engine parameters start-up derives from the settings (before the command line).
#include <algorithm>

#include "shell/settings.h"

EngineParams engine_params;

namespace {

// Conversion toward zero of a value clamped to 0..10.
int levels_dropped(double levels) { return static_cast<int>(std::clamp(10 - levels, 0.0, 10.0)); }

}  // namespace

EngineParams engine_derive(const Settings& s) {
  EngineParams p{};
  // The slider reaches 0, where the quotient has no finite value: below 1 counts as 1,
  // the coarsest finite mesh.
  p.terrain_detail = static_cast<float>(0.125 / std::max(s.ground_detail.value, 1.0));
  p.ground_texture_drop = levels_dropped(s.ground_texture_detail.value);
  p.ground_texture_size = 32 << std::clamp(s.ground_texture_dim.index, 0, 5);

  double model = s.model_detail.value;
  double scale = std::clamp(100 - model, 0.0, 100.0) * 0.02;
  if (scale > 1) scale = scale * scale * scale;
  p.lod_scale = static_cast<float>(scale);
  p.lod_bias = static_cast<float>(50 - 50 * std::clamp((model - 10) * 0.05, 0.0, 1.0));

  p.texture_drop = levels_dropped(s.model_texture_detail.value);
  p.texture_compression = s.texture_compress.index;
  p.roost_frequency = static_cast<int>(s.roost_density.value);
  p.reflections = s.reflections.index;
  return p;
}
