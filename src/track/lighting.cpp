// The "lighting" file: sun, ambient light, sky box, lens flares and fog. This file only
// reads; lighting_gl.cpp loads the named textures and sets the fog.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "fs/fs.h"
#include "track/track.h"

// Usable before any file is read. The fourth fog colour value stays 1, because the fog line sets
// only three.
Lighting lighting = {{1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, {}, {}, {}, {1, 1, 1, 1}, 0, 0};

namespace {

void set3(float out[3], float a, float b, float c) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
}

// Runs before the first flare and again after each stored one, so no element carries over to the
// next flare.
void start_flare(LensFlare* f) {
  *f = LensFlare{};
  f->is_direction = 1;
  for (int e = 0; e < 8; e++) {
    set3(f->color[e], 1, 1, 1);
    f->size[e] = 1;
  }
}

// Parses into a local array first, so a malformed triple leaves the target with its earlier value.
bool read_triple(const char* value, float out[3]) {
  float v[3];
  if (std::sscanf(value, " [ %f %f %f ] ", &v[0], &v[1], &v[2]) != 3) return false;
  set3(out, v[0], v[1], v[2]);
  return true;
}

// One line; false when it ends the reading.
bool lighting_line(char* line, LensFlare* pending) {
  char* s = line;
  while (*s == ' ' || *s == '\t') s++;
  if (*s == '\n' || *s == 0) return true;
  // Splits the line in place: "fog [ 1 1 1 ] 0.01" becomes "fog" and "[ 1 1 1 ] 0.01". The value
  // must be found before the zero is written at key_end, as the zero would stop the search there.
  char* key_end = s + std::strcspn(s, " \t\n");
  char* value = key_end;
  while (*value == ' ' || *value == '\t') value++;
  value[std::strcspn(value, "\n")] = 0;
  *key_end = 0;
  const std::string_view key = s;

  static constexpr struct {
    const char* key;
    float* target;
  } triples[] = {{"sun_vector", lighting.sun_vector},
                 {"sun_color", lighting.sun_color},
                 {"ambient", lighting.ambient},
                 {"global_ambient", lighting.global_ambient}};
  for (const auto& t : triples)
    if (key == t.key) {
      // The result is ignored on purpose of the return below: a bad value keeps the old one and
      // reading goes on.
      read_triple(value, t.target);
      return true;
    }
  static constexpr const char* sky_keys[SKY_FACES] = {"sky_n", "sky_e", "sky_s", "sky_w", "sky_u", "sky_env"};
  for (int k = 0; k < SKY_FACES; k++)
    if (key == sky_keys[k]) {
      // The value lies in the caller's line buffer, which the next line overwrites, so an interned
      // copy is kept.
      lighting.sky_name[k] = text_intern(value);
      return true;
    }
  if (key == "flare_element") {
    float a, b, r, g, bl, size;
    static char name[1024];
    const int e = pending->element_count;
    // The count rises only when all seven fields were read, so a bad line leaves no gap. A ninth
    // element is skipped and reading continues.
    if (e < 8 && std::sscanf(value, " [ %f %f ] [ %f %f %f ] %f %1023s", &a, &b, &r, &g, &bl, &size, name) == 7) {
      pending->offset[e][0] = a;
      pending->offset[e][1] = b;
      set3(pending->color[e], r, g, bl);
      pending->size[e] = size;
      pending->texture_name[e] = text_intern(name);
      pending->element_count++;
    }
    return true;
  }
  // This line closes a flare: the elements listed before it are stored with it, and a fresh one
  // begins. Elements with no such line after them are not stored.
  if (key == "flare_point" || key == "flare_vector") {
    // The source is what the line gives; a line without a triple keeps (0, 0, 0).
    read_triple(value, pending->source);
    pending->is_direction = key == "flare_vector";
    velk_array_append(&lighting.flares, pending);
    start_flare(pending);
    return true;
  }
  if (key == "fog") {
    float r, g, b, density;
    if (std::sscanf(value, " [ %f %f %f ] %f ", &r, &g, &b, &density) == 4) {
      set3(lighting.fog_color, r, g, b);
      lighting.fog_density = density;
    }
    return true;
  }
  // The 950-character limit lets the whole message, newline included, fit the 1024 bytes of
  // msg_printf.
  msg_printf("Error reading lighting: Unknown identifier '%.950s'\n", s);
  return false;
}

}  // namespace

void lighting_free() {
  grow_array_free(&lighting.flares);
  lighting.flares = GrowArray{};
}

// Resets to the defaults first, so values of an earlier track do not linger in the sun, sky or
// flares. Without a file it returns there, with the sun vector still (1, 1, 1).
void lighting_read(const char* path) {
  lighting_free();
  grow_array_init(&lighting.flares, sizeof(LensFlare));
  set3(lighting.sun_vector, 1, 1, 1);
  set3(lighting.sun_color, 1, 1, 1);
  set3(lighting.ambient, 0.5f, 0.5f, 0.5f);
  set3(lighting.global_ambient, 0.2f, 0.2f, 0.2f);
  for (int k = 0; k < SKY_FACES; k++) {
    lighting.sky[k] = 0;
    lighting.sky_name[k] = nullptr;
  }
  lighting.fog_density = 0;
  lighting.has_file = 0;

  File* file = fs_open(path, "rb");
  if (!file) return;
  lighting.has_file = 1;
  LensFlare pending;
  start_flare(&pending);
  char line[1024];
  // An unknown key ends the loop, but the values read before it stay and the sun vector is still
  // scaled.
  while (fs_gets(file, line, sizeof line) && lighting_line(line, &pending)) {
  }
  fs_close(file);

  float* v = lighting.sun_vector;
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero (or unusable) vector would light everything with NaN: keep the default sun.
  if (!(length > 0) || !std::isfinite(length)) set3(v, 1, 1, 1);
  // Measured again because v may just have been replaced: (1, 1, 1) has length 1.732, so each part
  // becomes 0.577.
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int k = 0; k < 3; k++) v[k] /= l;
}
