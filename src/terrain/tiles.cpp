// Tile types: the "tileinfo" and "texturelist" readers and the transition descriptors
// taken from the tiles' texture names. Textures are only named here; terrain_load
// loads them (tile_textures.cpp), so these readers run without a display.
//
// Tile defaults: friction 1.0 at key 1.0, rolling resistance (5, 15) at key 1.0, no roost,
// erosion 1, 100, 200, 8, 8, 0.25. A descriptor is (A << 16) | (B << 8) | mask: corner bits
// 3 (low x, low z), 2 (high x, low z), 1 (low x, high z), 0 (high x, high z) show B.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fs/fs.h"
#include "terrain/terrain.h"

namespace {

constexpr int LINE_BYTES = 1024;  // at most 1023 characters a line
constexpr float SIM_STEP = 1.0f / 128.0f;
// Same order as TileErosion and as erosion_keys in tileinfo_line; the three must change together.
constexpr float DEFAULT_EROSION[TILE_EROSION_VALUES] = {1, 100, 200, 8, 8, 0.25f};

// A tile being described by the lines before its "addtile".
struct PendingTile {
  float friction[TILE_CURVE_POINTS], friction_key[TILE_CURVE_POINTS];
  int friction_points;
  float roll[TILE_CURVE_POINTS][2], roll_key[TILE_CURVE_POINTS];
  int roll_points;
  RoostType roost[TILE_ROOSTS];
  int roosts;
  float erosion[TILE_EROSION_VALUES];
  const char* texture_name;
};

// Roost slots get the default values but mode 0, so a tile has no spray until a "roost" line
// switches a slot on.
void pending_reset(PendingTile* p) {
  std::memset(p, 0, sizeof *p);
  for (RoostType& r : p->roost) {
    roost_set_defaults(&r);
    r.mode = 0;
  }
  std::memcpy(p->erosion, DEFAULT_EROSION, sizeof p->erosion);
}

// Exchange sort by ascending key: every later point with a smaller key is swapped into
// the current position.
template <int N>
void sort_points(float (&key)[TILE_CURVE_POINTS], float (&value)[TILE_CURVE_POINTS][N], int count) {
  // Each value row moves with its key. Keys 20, 5, 10 become 5, 20, 10 in the first pass and 5,
  // 10, 20 in the second. N lets friction (1 value) and rolling resistance (2 values) share the
  // code.
  for (int i = 0; i < count; i++)
    for (int j = i + 1; j < count; j++)
      if (key[j] < key[i]) {
        std::swap(key[i], key[j]);
        for (int k = 0; k < N; k++) std::swap(value[i][k], value[j][k]);
      }
}

void store_tile(Terrain* t, int tile, PendingTile* p) {
  float friction[TILE_CURVE_POINTS][1];
  for (int i = 0; i < TILE_CURVE_POINTS; i++) friction[i][0] = p->friction[i];
  sort_points(p->friction_key, friction, p->friction_points);
  sort_points(p->roll_key, p->roll, p->roll_points);
  for (int i = 0; i < TILE_CURVE_POINTS; i++) {
    // Slots past the given points get the default value with key 0. No parsed point can have that
    // key, since at_least raises speeds to TILE_MIN_SPEED_KEY, so 0 marks an unused slot.
    const bool f = i < p->friction_points, r = i < p->roll_points;
    t->friction[tile][i] = f ? friction[i][0] : 1.0f;
    t->friction_key[tile][i] = f ? p->friction_key[i] : 0.0f;
    t->roll_resist[tile][i][0] = r ? p->roll[i][0] : 5.0f;
    t->roll_resist[tile][i][1] = r ? p->roll[i][1] : 15.0f;
    t->roll_resist_key[tile][i] = r ? p->roll_key[i] : 0.0f;
  }
  if (p->friction_points == 0) t->friction_key[tile][0] = 1.0f;
  if (p->roll_points == 0) t->roll_resist_key[tile][0] = 1.0f;
  std::memcpy(t->roost[tile], p->roost, sizeof p->roost);
  std::memcpy(t->erosion[tile], p->erosion, sizeof p->erosion);
  t->tile_texture_name[tile] = p->texture_name;
  pending_reset(p);
}

// Also turns NaN into low, because the comparison is then false.
float at_least(float value, float low) { return value >= low ? value : low; }

// The low 8 bits of the value truncated to an integer (0 for what is not a number).
uint8_t low_byte(double value) {
  if (!std::isfinite(value)) return 0;
  // Reducing in double comes first, since casting an out-of-range double to an integer is
  // undefined. 300 becomes 44 and -1 becomes 255.
  double m = std::fmod(std::trunc(value), 256.0);
  if (m < 0) m += 256.0;
  return static_cast<uint8_t>(m);
}

bool is_roost_separator(char c) {
  return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\b';
}

// Handles one key=value token. The keys include the '=' and are matched from the token's start, so
// "r=" cannot match "grow=" and the order of the tests is free.
void roost_token(RoostType* r, const std::string& token) {
  struct FloatKey {
    const char* key;
    float RoostType::*field;
  };
  static constexpr FloatKey floats[] = {
      {"count=", &RoostType::count},           {"dig=", &RoostType::dig},
      {"slip_threshold=", &RoostType::slip_threshold}, {"slow_angle=", &RoostType::slow_angle},
      {"fast_angle=", &RoostType::fast_angle}, {"slow_speed=", &RoostType::slow_speed},
      {"fast_speed=", &RoostType::fast_speed}, {"size=", &RoostType::size},
      {"grow=", &RoostType::grow},             {"drag=", &RoostType::drag},
      {"vscale=", &RoostType::vscale},         {"randomize=", &RoostType::randomize},
  };
  static constexpr const char* colour_keys[] = {"r=", "g=", "b=", "a="};
  static constexpr const char* fade_keys[] = {"fade_r=", "fade_g=", "fade_b=", "fade_a="};

  auto value_of = [&](const char* key, double* value) {
    const char* text = token.c_str() + std::strlen(key);
    char* end;
    *value = std::strtod(text, &end);
    // A value that is not a number is warned about but still stored, as the 0 that strtod returns.
    if (end == text) msg_printf("tileinfo warning: bad %.*s\n", static_cast<int>(std::strlen(key) - 1), key);
  };
  auto starts = [&](const char* key) { return token.compare(0, std::strlen(key), key) == 0; };

  double value;
  if (starts("texture=")) {
    r->texture_name = text_intern(token.c_str() + 8);
    return;
  }
  if (starts("splash=")) {
    if (std::strtod(token.c_str() + 7, nullptr) != 0) r->mode = 2;
    return;
  }
  for (const FloatKey& k : floats)
    if (starts(k.key)) {
      value_of(k.key, &value);
      r->*k.field = static_cast<float>(value);
      return;
    }
  for (int c = 0; c < 4; c++)
    if (starts(fade_keys[c])) {
      value_of(fade_keys[c], &value);
      // The file's rate is scaled by the step to a per-tick amount and truncated: fade_a=512 gives
      // 4, and a rate from 0 to just below 128 gives 0.
      r->fade[c] = low_byte(value * SIM_STEP);
      return;
    }
  for (int c = 0; c < 4; c++)
    if (starts(colour_keys[c])) {
      value_of(colour_keys[c], &value);
      r->color[c] = low_byte(value);
      return;
    }
  msg_printf("tileinfo warning: unknown roost parameter '%.40s'\n", token.c_str());
}

// Splits the value at separators outside quotes. Quotes are dropped from the token, so texture="my
// dust.png" arrives as one token with its space. The terminating zero counts as a separator even
// inside an open quote, which delivers the last token before the loop ends.
void parse_roost(RoostType* r, const char* value) {
  roost_set_defaults(r);
  std::string token;
  bool quoted = false, any = false;
  for (const char* c = value;; c++) {
    if (*c == '"') {
      quoted = !quoted;
      any = true;
    } else if (*c && (quoted || !is_roost_separator(*c))) {
      token += *c;
      any = true;
    } else {
      if (any) roost_token(r, token);
      token.clear();
      any = false;
      if (!*c) break;
    }
  }
}

bool scan_float(const char* value, const char* keyword, float* out) {
  // A failed scan leaves *out as it was, so the erosion default, or an earlier line's value,
  // stays.
  if (std::sscanf(value, "%f", out) == 1) return true;
  msg_printf("tileinfo warning: bad %s\n", keyword);
  return false;
}

void tileinfo_line(Terrain* t, PendingTile* p, char* line) {
  char* s = line;
  while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') s++;
  if (!*s) return;
  char* key_end = s;
  while (*key_end && *key_end != ' ' && *key_end != '\t' && *key_end != '\r' && *key_end != '\n') key_end++;
  // value must step past the blanks before the key is terminated; afterwards the zero at key_end
  // would stop it at once.
  char* value = key_end;
  while (*value == ' ' || *value == '\t') value++;
  value[std::strcspn(value, "\r\n")] = 0;
  *key_end = 0;
  const std::string_view key = s;

  if (key == "addtile") {
    // The index is in range because the loop in tileinfo_parse tests tile_count before reading
    // each line.
    store_tile(t, t->tile_count++, p);
  } else if (key == "texture") {
    p->texture_name = text_intern(value);
  } else if (key == "friction") {
    float v, speed;
    if (std::sscanf(value, "%f %f", &v, &speed) != 2) {
      msg_print("tileinfo warning: bad friction parameters\n");
    } else if (p->friction_points == TILE_CURVE_POINTS) {
      msg_print("tileinfo warning: too many friction points\n");
    } else {
      // Negative friction becomes 0, and a speed of 0 is raised to the smallest key so that the
      // point is not taken for an unused slot.
      p->friction[p->friction_points] = at_least(v, 0.0f);
      p->friction_key[p->friction_points++] = at_least(speed, TILE_MIN_SPEED_KEY);
    }
  } else if (key == "roll_resist") {
    float a, b, speed;
    if (std::sscanf(value, "%f %f %f", &a, &b, &speed) != 3) {
      msg_print("tileinfo warning: bad roll_resist parameters\n");
    } else if (p->roll_points == TILE_CURVE_POINTS) {
      msg_print("tileinfo warning: too many roll_resist points\n");
    } else {
      p->roll[p->roll_points][0] = at_least(a, 0.0f);
      p->roll[p->roll_points][1] = at_least(b, 0.0f);
      p->roll_key[p->roll_points++] = at_least(speed, TILE_MIN_SPEED_KEY);
    }
  } else if (key == "roost") {
    if (p->roosts == TILE_ROOSTS)
      msg_print("tileinfo warning: too many roost types\n");
    else
      parse_roost(&p->roost[p->roosts++], value);
  } else {
    static constexpr const char* erosion_keys[TILE_EROSION_VALUES] = {
        "erode_depth", "erode_lower", "erode_upper", "erode_displacement", "erode_radius", "erode_max_slope"};
    for (int k = 0; k < TILE_EROSION_VALUES; k++)
      if (key == erosion_keys[k]) {
        scan_float(value, erosion_keys[k], &p->erosion[k]);
        return;
      }
    msg_printf("tileinfo warning: Unknown identifier '%.950s'\n", s);
  }
}

// "tiles/dirt.png" and "@dirt.png" both become "dirt.png".
const char* reduced_name(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  return base[0] == '@' ? base + 1 : base;
}

// The first tile whose name is the component followed by '.'; -1 when none.
int match_component(const char* component, size_t length, const char* const* names, int count) {
  // The test for '.' makes "dirt" match "dirt.png" but not "dirt2.png". It reads within the name,
  // because strncmp has already matched length characters.
  for (int k = 0; k < count; k++)
    if (names[k] && std::strncmp(names[k], component, length) == 0 && names[k][length] == '.') return k;
  return -1;
}

}  // namespace

void roost_set_defaults(RoostType* r) {
  *r = RoostType{};
  r->mode = 1;
  r->texture_name = text_intern("@roost.png");
  r->count = 10;
  r->dig = 1;
  r->slip_threshold = 4;
  r->slow_angle = 1.5707964f;
  r->fast_angle = 0.19634955f;
  r->slow_speed = 0;
  r->fast_speed = 64;
  r->size = 0.25f;
  r->grow = 4;
  r->drag = 0.5f;
  r->vscale = 1;
  r->randomize = 15;
  for (int c = 0; c < 4; c++) r->color[c] = 255;
  r->fade[0] = r->fade[1] = r->fade[2] = 0;
  r->fade[3] = 254;
}

// Goes through store_tile with nothing pending, so these defaults are the ones a bare "addtile"
// gets. tile_count is left to the caller.
void tile_set_defaults(Terrain* t, int tile) {
  PendingTile p;
  pending_reset(&p);
  store_tile(t, tile, &p);
}

int tileinfo_parse(Terrain* t, File* file) {
  PendingTile pending;
  pending_reset(&pending);
  char line[LINE_BYTES];
  while (t->tile_count < TILE_TYPES && fs_gets(file, line, sizeof line)) tileinfo_line(t, &pending, line);
  // Runs after the tiles are read because a transition may name a tile listed later.
  tile_make_descriptors(t);
  return 1;
}

int texturelist_parse(Terrain* t, File* file) {
  char line[LINE_BYTES];
  while (t->tile_count < TILE_TYPES && fs_gets(file, line, sizeof line)) {
    char* s = line;
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\v' || *s == '\f') s++;
    if (!*s) continue;
    float friction = 1.0f, first = 5.0f, second = 15.0f;
    int used = 0;
    // sscanf does not count %n, hence 3, and used is where the name begins: "1.2 5 15 dirt.png"
    // gives 9. A line with fewer numbers may already have overwritten friction or first, so the
    // defaults are put back and the whole line is the name.
    if (std::sscanf(s, "%f %f %f %n", &friction, &first, &second, &used) != 3 || used == 0) {
      friction = 1.0f, first = 5.0f, second = 15.0f;
      used = 0;
    }
    char* name = s + used;
    // Only the line's own end goes: a last line without a newline keeps its last character.
    size_t length = std::strlen(name);
    // The '\n' has to go first, or the '\r' of a "\r\n" ending would not be the last character.
    if (length && name[length - 1] == '\n') name[--length] = 0;
    if (length && name[length - 1] == '\r') name[--length] = 0;

    const int tile = t->tile_count;
    tile_set_defaults(t, tile);
    // The same values in all slots make both curves constant, so the default keys need no change.
    for (int i = 0; i < TILE_CURVE_POINTS; i++) {
      t->friction[tile][i] = friction;
      t->roll_resist[tile][i][0] = first;
      t->roll_resist[tile][i][1] = second;
    }
    // Unlike a "tileinfo" tile, each tile here gets one default spray.
    roost_set_defaults(&t->roost[tile][0]);
    t->tile_texture_name[tile] = text_intern(std::string("@").append(name).c_str());
    t->tile_count++;
  }
  tile_make_descriptors(t);
  return 1;
}

void tile_make_descriptors(Terrain* t) {
  const char* names[TILE_TYPES];
  for (int k = 0; k < t->tile_count; k++) names[k] = t->tile_texture_name[k] ? reduced_name(t->tile_texture_name[k]) : nullptr;
  for (int j = 0; j < t->tile_count; j++) {
    // -1 marks a plain tile, which shows only itself: tile 3 gets (3 << 16) | (3 << 8) with mask
    // 0.
    const int d = names[j] ? tileinfo_match_tile_name(names[j], names, t->tile_count) : -1;
    t->tile_descriptor[j] = d == -1 ? (j << 16) | (j << 8) : d;
  }
}

// Reads names of the form A-B-bits. With dirt.png as tile 0 and grass.png as tile 2,
// "dirt-grass-0110.png" gives 0 | 512 | 6 = 518.
int tileinfo_match_tile_name(const char* name, const char* const* names, int count) {
  const char* dash = std::strchr(name, '-');
  if (!dash) return -1;
  const int a = match_component(name, static_cast<size_t>(dash - name), names, count);
  if (a < 0) return -1;
  const char* rest = dash + 1;
  // "dirt-alt2.png" gets the same descriptor as dirt.png itself. The digit is required so that a
  // material whose name merely starts with alt is still looked up as B.
  if (std::strncmp(rest, "alt", 3) == 0 && rest[3] >= '0' && rest[3] <= '9') return (a << 16) | (a << 8);
  const char* dash2 = std::strchr(rest, '-');
  const int b = dash2 ? match_component(rest, static_cast<size_t>(dash2 - rest), names, count) : -1;
  if (b < 0) return (a << 16) | -256;
  int mask = 0;
  const char* bits = dash2 + 1;
  for (int k = 0; k < 4; k++) {
    // Leaves at the first character that is not a bit, the terminating zero included, so a short
    // name is not read past its end; the mask is then 0.
    if (bits[k] != '0' && bits[k] != '1') return (a << 16) | (b << 8);
    // The first digit ends up in bit 3, the corner at low x and low z.
    mask = (mask << 1) | (bits[k] - '0');
  }
  return (a << 16) | (b << 8) | mask;
}
