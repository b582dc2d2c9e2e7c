// The GL side of the lighting: sky box and flare textures, and the fog.
#include "gl/gl.h"
#include "texture/texture.h"
#include "track/track.h"

void lighting_load_textures() {
  // Without a "lighting" file the track has no sky and the fog is left as it was.
  if (!lighting.has_file) return;
  static constexpr const char* defaults[SKY_FACES] = {"@sky-n.ppm", "@sky-e.ppm", "@sky-s.ppm",
                                                      "@sky-w.ppm", "@sky-u.ppm", "@sky-env.ppm"};
  for (int k = 0; k < SKY_FACES; k++) {
    lighting.sky[k] = lighting.sky_name[k] ? tex_load(lighting.sky_name[k]) : 0;
    if (!lighting.sky[k]) lighting.sky[k] = tex_load(defaults[k]);
  }
  LensFlare* flares = grow_array_items<LensFlare>(lighting.flares);
  for (int f = 0; f < lighting.flares.count; f++)
    for (int e = 0; e < flares[f].element_count; e++) flares[f].texture[e] = tex_load(flares[f].texture_name[e]);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogf(GL_FOG_DENSITY, lighting.fog_density);
  glFogfv(GL_FOG_COLOR, lighting.fog_color);
}

void track_load_lighting(const char* path) {
  lighting_read(path);
  lighting_load_textures();
}
