// The command line: options with two dashes, and at most one demo file to play.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/span.h"
#include "shell/settings.h"

CommandLine command_line;

namespace {

// Like "%d": leading blanks, a sign and digits; what follows is ignored. Values past
// the range of int are held at its ends.
bool read_int(const char* text, int* out) {
  // strtol leaves end at text when it finds no digits, which is the only failure here. "12abc"
  // reads as 12, and "3000000000" becomes 2147483647 whether long has 32 or 64 bits.
  char* end;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  *out = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
  return true;
}

// Like "%f", but only finite numbers count: a NaN or an infinity would pass every clamp.
bool read_float(const char* text, float* out, const char** rest = nullptr) {
  // An overflowing number such as "1e50" comes back from strtof as infinity and is refused with
  // the rest. On success *rest points just past the number, which lets read_triple continue from
  // there; on failure neither output is touched.
  char* end;
  float v = std::strtof(text, &end);
  if (end == text || !std::isfinite(v)) return false;
  *out = v;
  if (rest) *rest = end;
  return true;
}

// Reads "0,1.5,-2" as three numbers. A comma must follow a number directly, so "1 ,2,3" fails,
// while blanks after a comma are skipped by strtof. Text after the third number is ignored. The
// result goes to out only when all three were read, so a failure leaves it as it was.
bool read_triple(const char* text, float out[3]) {
  float v[3];
  for (int i = 0; i < 3; i++) {
    if (i > 0 && *text++ != ',') return false;
    if (!read_float(text, &v[i], &text)) return false;
  }
  std::copy(v, v + 3, out);
  return true;
}

// How an option takes its value, and what happens when it cannot be read.
enum OptKind {
  OPT_FLAG,       // no value
  OPT_INT,        // "Bad arg for --X" when missing or unreadable
  OPT_NUMBER,     // likewise, a number
  OPT_TRIPLE,     // likewise, three numbers "x,y,z"
  OPT_LOOSE_INT,  // an unreadable value counts as 0; a missing one changes nothing
  OPT_KEEP_INT,   // an unreadable or missing value changes nothing
  OPT_TEXT,       // a missing value changes nothing
};

// Only the field that belongs to the option's kind is filled by read_value; the others keep the
// zeros parse_options gave them. An apply function must therefore read the field that matches its
// row's kind.
struct OptValue {
  int i;
  float f;
  float triple[3];
  const char* text;
};

// One row of the table. apply is a plain function pointer, so the lambdas below can't capture
// anything; they reach their targets through the namespace-level references and globals, and get
// err passed in for messages.
struct OptionDef {
  const char* name;
  OptKind kind;
  void (*apply)(const OptValue& v, FILE* err);
};

CommandLine& cl = command_line;
EngineParams& ep = engine_params;

// Rows are independent of their order here, since opt_match wants the whole name. Options take
// effect in the order they are typed, so a repeated one overrides the earlier value. Numbers are
// clamped where a row says so: --fake-lag 250 is stored as 0.25 and 5000 is held at 1.
constexpr OptionDef OPTIONS[] = {
    {"--fugly", OPT_FLAG, [](const OptValue&, FILE*) { cl.fugly = 1; }},
    {"--nosound", OPT_FLAG, [](const OptValue&, FILE*) { cl.no_sound = 1; }},
    {"--novertexarrays", OPT_FLAG, [](const OptValue&, FILE*) { cl.no_vertex_arrays = 1; }},
    {"--learn", OPT_FLAG, [](const OptValue&, FILE*) { cl.learn = 1; }},
    {"--nolearn", OPT_FLAG, [](const OptValue&, FILE*) { cl.learn = 0; }},
    {"--nommx", OPT_FLAG,
     [](const OptValue&, FILE*) {
       cl.no_mmx = 1;
       mmx_disable();
     }},
    {"--debug", OPT_FLAG, [](const OptValue&, FILE*) { cl.debug_level = 1; }},
    {"--super-debug", OPT_FLAG, [](const OptValue&, FILE*) { cl.debug_level = 2; }},
    {"--practice", OPT_FLAG, [](const OptValue&, FILE*) { cl.practice = 1; }},
    {"--warp", OPT_FLAG, [](const OptValue&, FILE*) { cl.warp = 1; }},
    {"--texture-detail", OPT_INT,
     [](const OptValue& v, FILE*) {
       // Sets both drops, so the order on the command line matters: --texture-detail 3 followed by
       // --ground-texture-detail 1 gives 3 and 1, the other way round gives 3 and 3.
       ep.texture_drop = ep.ground_texture_drop = std::clamp(v.i, 0, 4);
     }},
    {"--ground-texture-detail", OPT_INT,
     [](const OptValue& v, FILE*) { ep.ground_texture_drop = std::clamp(v.i, 0, 4); }},
    {"--roostfrequency", OPT_INT,
     [](const OptValue& v, FILE*) { ep.roost_frequency = std::clamp(v.i, 0, 1000); }},
    {"--erode", OPT_NUMBER,
     [](const OptValue& v, FILE*) { cl.erode = std::clamp(v.f, 0.0f, 1.0f); }},
    {"--detail", OPT_NUMBER, [](const OptValue& v, FILE*) { ep.terrain_detail = v.f; }},
    {"--max-detail-distance", OPT_NUMBER,
     [](const OptValue& v, FILE*) { cl.max_detail_distance = v.f; }},
    {"--lod-scale", OPT_NUMBER,
     [](const OptValue& v, FILE*) { ep.lod_scale = std::clamp(v.f, 0.000001f, 1000000.0f); }},
    {"--lod-bias", OPT_NUMBER, [](const OptValue& v, FILE*) { ep.lod_bias = v.f; }},
    {"--lock-fps", OPT_NUMBER, [](const OptValue& v, FILE*) { cl.lock_fps = v.f; }},
    {"--fake-lag", OPT_NUMBER,
     [](const OptValue& v, FILE*) { cl.fake_lag = std::clamp(v.f * 0.001f, 0.0f, 1.0f); }},
    {"--fake-loss", OPT_INT,
     [](const OptValue& v, FILE*) { cl.fake_loss = std::clamp(v.i, 0, 100); }},
    {"--record-audio", OPT_TEXT, [](const OptValue& v, FILE*) { cl.record_audio = v.text; }},
    {"--record-video", OPT_FLAG, [](const OptValue&, FILE*) { cl.record_video = 1; }},
    {"--rotate-lineup", OPT_KEEP_INT, [](const OptValue& v, FILE*) { cl.rotate_lineup = v.i; }},
    {"--editor", OPT_FLAG, [](const OptValue&, FILE*) { cl.editor = 1; }},
    {"--hidden-pause", OPT_FLAG, [](const OptValue&, FILE*) { cl.hidden_pause = 1; }},
    {"--hidden-hud", OPT_FLAG, [](const OptValue&, FILE*) { cl.hidden_hud = 1; }},
    {"--bikes", OPT_LOOSE_INT,
     [](const OptValue&, FILE* err) { std::fputs("--bikes doesn't do anything anymore\n", err); }},
    {"--width", OPT_LOOSE_INT, [](const OptValue& v, FILE*) { settings.xres = v.i; }},
    {"--height", OPT_LOOSE_INT, [](const OptValue& v, FILE*) { settings.yres = v.i; }},
    {"--depth", OPT_LOOSE_INT, [](const OptValue& v, FILE*) { cl.depth = v.i; }},
    {"--draw-fps", OPT_LOOSE_INT, [](const OptValue& v, FILE*) { settings.draw_fps = v.i; }},
    {"--draw-time", OPT_LOOSE_INT, [](const OptValue& v, FILE*) { settings.draw_time = v.i; }},
    {"--draw-ping", OPT_LOOSE_INT, [](const OptValue& v, FILE*) { settings.draw_ping = v.i; }},
    {"--draw-render-stats", OPT_LOOSE_INT,
     [](const OptValue& v, FILE*) { settings.draw_render_stats = v.i; }},
    {"--accurate-skip", OPT_FLAG, [](const OptValue&, FILE*) { cl.accurate_skip = 1; }},
    {"--track", OPT_TEXT, [](const OptValue& v, FILE*) { cl.track = v.text; }},
    {"--connect", OPT_TEXT,
     [](const OptValue& v, FILE*) {
       // sizeof counts the terminator, so one is taken off both for the comparison and for the
       // skip: "dorvane:host" yields "host". Text without the prefix is used whole.
       constexpr char prefix[] = "dorvane:";
       bool has_prefix = std::strncmp(v.text, prefix, sizeof prefix - 1) == 0;
       cl.connect = has_prefix ? v.text + sizeof prefix - 1 : v.text;
     }},
    // An empty value clears a password given through the environment.
    {"--password", OPT_TEXT,
     [](const OptValue& v, FILE*) { cl.password = *v.text ? v.text : nullptr; }},
    {"--chase-center", OPT_TRIPLE,
     [](const OptValue& v, FILE*) { std::copy(v.triple, v.triple + 3, cl.chase_center); }},
    {"--open-home", OPT_FLAG, [](const OptValue&, FILE*) { cl.open_home = 1; }},
    {"--glfinish", OPT_FLAG, [](const OptValue&, FILE*) { cl.glfinish = 1; }},
    {"--print-orientation", OPT_FLAG, [](const OptValue&, FILE*) { cl.print_orientation = 1; }},
};

// Reads the value for the option's kind. False when the option reports a bad argument;
// *use says whether apply runs.
bool read_value(const OptionDef& def, const char* text, OptValue* v, bool* use) {
  *use = text != nullptr;
  // text is null when the option was the last argument and had no "=". The three strict kinds then
  // fail, while the loose ones return true with *use false, so apply doesn't run.
  switch (def.kind) {
    case OPT_FLAG:
      *use = true;
      return true;
    case OPT_INT:
      return text && read_int(text, &v->i);
    case OPT_NUMBER:
      return text && read_float(text, &v->f);
    case OPT_TRIPLE:
      return text && read_triple(text, v->triple);
    case OPT_LOOSE_INT:
      // "--width=abc" stores 0, but a bare "--width" at the end keeps the present width.
      if (text && !read_int(text, &v->i)) v->i = 0;
      return true;
    case OPT_KEEP_INT:
      *use = text && read_int(text, &v->i);
      return true;
    case OPT_TEXT:
      v->text = text;
      return true;
  }
  return true;
}

}  // namespace

// Tests the argument at the cursor against one name and, on a match, returns 1 and moves the
// cursor past the option and its value. A null value pointer marks an option without a value,
// which must match exactly: "--debug=1" matches nothing and ends up as a bad option.
int opt_match(OptCursor* c, const char* name, const char** value) {
  if (c->left <= 0 || c->end_of_options) return 0;
  const char* arg = c->args[0];
  if (!value) {
    if (std::strcmp(arg, name) != 0) return 0;
    c->args++;
    c->left--;
    return 1;
  }
  // The end marker is consumed here but still reported as no match. The flag set here makes later
  // calls return 0 at once, so what follows can only be a file name.
  if (std::strcmp(arg, "--") == 0) {
    c->end_of_options = 1;
    c->args++;
    c->left--;
    return 0;
  }
  size_t n = std::strlen(name);
  if (std::strcmp(arg, name) == 0) {
    c->args++;
    c->left--;
    *value = nullptr;
    // The next argument is taken whatever it looks like, which allows "--lod-bias -1" but also
    // makes "--width --height" read "--height" as the width.
    if (c->left > 0) {
      *value = c->args[0];
      c->args++;
      c->left--;
    }
    return 1;
  }
  // Requiring "=" right after the name keeps longer options that begin alike from matching.
  // "--track=" gives an empty string, not null.
  if (std::strncmp(arg, name, n) == 0 && arg[n] == '=') {
    *value = arg + n + 1;
    c->args++;
    c->left--;
    return 1;
  }
  return 0;
}

// Tries each argument against the table until one row takes it; what no row takes is a demo file
// or an error. Settings applied before an error stay in place.
OptionsResult parse_options(int argc, char** argv, FILE* err) {
  const char* env_password = std::getenv("DORVANE_PASSWORD");
  // Read before the arguments, so that --password can replace it or clear it.
  if (env_password && *env_password) command_line.password = env_password;

  OptCursor c{argv + 1, argc > 1 ? argc - 1 : 0, 0};
  while (c.left > 0) {
    bool matched = false;
    for (const OptionDef& def : OPTIONS) {
      const char* text = nullptr;
      if (!opt_match(&c, def.name, def.kind == OPT_FLAG ? nullptr : &text)) continue;
      matched = true;
      OptValue v{};
      bool use;
      if (!read_value(def, text, &v, &use)) {
        std::fprintf(err, "Bad arg for %s\n", def.name);
        return OPTIONS_ERROR;
      }
      if (use) def.apply(v, err);
      // Parsing stops as soon as this is set, and the arguments after --open-home are neither read
      // nor checked.
      if (command_line.open_home) return OPTIONS_OPEN_HOME;
      break;
    }
    // The second test covers a "--" that came last: no option matched, yet there is no argument
    // left to take as a file.
    if (matched || c.left <= 0) continue;

    const char* arg = c.args[0];
    c.args++;
    c.left--;
    // After "--" a name that starts with a dash, such as "-run1", is accepted as a file.
    if (arg[0] == '-' && !c.end_of_options) {
      std::fprintf(err, "bad option '%s'\n", arg);
      return OPTIONS_ERROR;
    }
    if (command_line.demo_to_play) {
      std::fputs("Too many files!\n", err);
      return OPTIONS_ERROR;
    }
    command_line.demo_to_play = arg;
  }
  return OPTIONS_GO_ON;
}
