/*
 * Runs tables of command lines through parse_options and compares the returned status, the error
 * text and the globals left behind. parse() first puts settings, engine_params and command_line
 * back to a starting state, so no row depends on the one before it. The checks read those globals
 * directly and must therefore run before the next parse(). The password variable lives in the
 * process environment, which parse() does not touch, so the fixture clears it around each test.
 * The last test leaves parse_options out and steps opt_match along a cursor by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/settings.h"

namespace {

struct Parsed {
  OptionsResult result;
  std::string err;
};

// Runs parse_options on fresh settings, as start-up leaves them before the command line.
Parsed parse(std::vector<const char*> args) {
  // The order matters: the preset is laid over the reset settings, and engine_derive reads the
  // result. Deriving earlier would leave engine_params out of step with settings.
  settings_reset(&settings);
  settings_apply_preset(&settings, PRESET_COMPATIBILITY);
  engine_params = engine_derive(settings);
  command_line = CommandLine{};

  std::vector<char*> argv{const_cast<char*>("dorvane")};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  // The array ends in a null pointer, as main's argv does, and the count leaves it out: "--track",
  // "x" makes four entries with the program name and the null, and parse_options is told 3.
  argv.push_back(nullptr);

  char* text = nullptr;
  size_t size = 0;
  FILE* err = open_memstream(&text, &size);
  OptionsResult r = parse_options(static_cast<int>(argv.size()) - 1, argv.data(), err);
  // A memory stream sets text and size only when it is flushed or closed, so the close has to come
  // before text is read. The buffer then belongs to the caller: it is copied into the result and
  // freed.
  std::fclose(err);
  Parsed p{r, text ? text : ""};
  std::free(text);
  return p;
}

// Makes texts comparable by content rather than by pointer, and keeps a null away from
// std::string. Null and empty stay apart: a track never given reads "(none)", while "--track="
// reads "".
std::string str(const char* text) { return text ? text : "(none)"; }

class CommandLineTest : public ::testing::Test {
 protected:
  // A password set in the shell that runs the tests would otherwise end up in
  // command_line.password.
  void SetUp() override { unsetenv("DORVANE_PASSWORD"); }
  void TearDown() override { unsetenv("DORVANE_PASSWORD"); }
};

struct Case {
  std::vector<const char*> args;
  OptionsResult result;
  const char* err;
  // Called after the parse and takes no arguments, so it looks at the globals. Rows whose status
  // and message say enough leave it empty.
  std::function<void()> check;
};

TEST_F(CommandLineTest, ArgumentsGiveSettingsStatusAndMessages) {
  // A copy of what an empty command line gives, needed because every later parse overwrites
  // engine_params. The row for "--ground-texture-detail" compares with it to show that
  // texture_drop was left alone.
  const EngineParams derived = [] {
    parse({});
    return engine_params;
  }();
  // Clamp rows go past a limit and expect the limit itself. "--fake-lag" also divides by 1000: 250
  // gives 0.25, while 2500 would give 2.5 and stops at 1.
  const Case cases[] = {
      {{}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(command_line.demo_to_play, nullptr); }},
      // Both value forms.
      {{"--track", "rabbithill"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.track), "rabbithill"); }},
      {{"--track=rabbithill"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.track), "rabbithill"); }},
      {{"--track="}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(str(command_line.track), ""); }},
      // A flag takes no '=' form; unknown names and single dashes are bad options.
      {{"--fugly=1"},
       OPTIONS_ERROR,
       "bad option '--fugly=1'\n",
       [] { EXPECT_EQ(command_line.fugly, 0); }},
      {{"--bogus"}, OPTIONS_ERROR, "bad option '--bogus'\n", [] {}},
      {{"-x"}, OPTIONS_ERROR, "bad option '-x'\n", [] {}},
      {{"--tracks=a"}, OPTIONS_ERROR, "bad option '--tracks=a'\n", [] {}},
      // Positional demo files, and "--".
      {{"a.qvdemo"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.demo_to_play), "a.qvdemo"); }},
      {{"a.qvdemo", "b.qvdemo"}, OPTIONS_ERROR, "Too many files!\n", [] {}},
      {{"--", "-odd.qvdemo"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.demo_to_play), "-odd.qvdemo"); }},
      {{"--", "--fugly"},
       OPTIONS_GO_ON,
       "",
       [] {
         // After "--" even the name of a known flag is a file, so the flag itself stays 0.
         EXPECT_EQ(str(command_line.demo_to_play), "--fugly");
         EXPECT_EQ(command_line.fugly, 0);
       }},
      {{"--fugly", "--"},
       OPTIONS_GO_ON,
       "",
       [] {
         // A closing "--" with nothing behind it is no error and names no file.
         EXPECT_EQ(command_line.fugly, 1);
         EXPECT_EQ(command_line.demo_to_play, nullptr);
       }},
      {{"--", "a", "b"}, OPTIONS_ERROR, "Too many files!\n", [] {}},
      {{"--track", "--", "x.qvdemo"},
       OPTIONS_GO_ON,
       "",
       [] {
         // A value option takes the next argument whatever it looks like. Here "--" becomes the
         // track and does not end the options, and the file after it is still taken as the demo.
         EXPECT_EQ(str(command_line.track), "--");
         EXPECT_EQ(str(command_line.demo_to_play), "x.qvdemo");
       }},
      // Numbers: a readable start is enough.
      {{"--erode", "0.5x"}, OPTIONS_GO_ON, "", [] { EXPECT_FLOAT_EQ(command_line.erode, 0.5f); }},
      {{"--texture-detail=2abc"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(engine_params.texture_drop, 2); }},
      {{"--erode", "nan"}, OPTIONS_ERROR, "Bad arg for --erode\n", [] {}},
      {{"--lock-fps", "inf"}, OPTIONS_ERROR, "Bad arg for --lock-fps\n", [] {}},
      {{"--chase-center", "1,2"}, OPTIONS_ERROR, "Bad arg for --chase-center\n", [] {}},
      {{"--chase-center", "1;2;3"}, OPTIONS_ERROR, "Bad arg for --chase-center\n", [] {}},
      {{"--chase-center=1,-2.5,3e1"},
       OPTIONS_GO_ON,
       "",
       [] {
         // The three parts are split at commas and each may have a sign, a fraction or an
         // exponent, so 3e1 reads as 30.
         EXPECT_FLOAT_EQ(command_line.chase_center[0], 1);
         EXPECT_FLOAT_EQ(command_line.chase_center[1], -2.5f);
         EXPECT_FLOAT_EQ(command_line.chase_center[2], 30);
       }},
      // Unchecked integers take 0 for an unreadable text; the lineup rotation keeps its value.
      {{"--draw-ping", "abc"}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(settings.draw_ping, 0); }},
      {{"--depth", "abc"}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(command_line.depth, 0); }},
      {{"--rotate-lineup", "3", "--rotate-lineup", "abc"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(command_line.rotate_lineup, 3); }},
      // Clamps.
      {{"--erode", "5"}, OPTIONS_GO_ON, "", [] { EXPECT_FLOAT_EQ(command_line.erode, 1); }},
      {{"--erode", "-1"}, OPTIONS_GO_ON, "", [] { EXPECT_FLOAT_EQ(command_line.erode, 0); }},
      {{"--fake-lag", "2500"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(command_line.fake_lag, 1); }},
      {{"--fake-lag", "250"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(command_line.fake_lag, 0.25f); }},
      {{"--fake-loss", "150"}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(command_line.fake_loss, 100); }},
      {{"--fake-loss", "99999999999"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(command_line.fake_loss, 100); }},
      {{"--texture-detail", "7"},
       OPTIONS_GO_ON,
       "",
       [] {
         // This option sets both drops, and 7 is cut to 4 in each. The ground option further down
         // sets only its own.
         EXPECT_EQ(engine_params.texture_drop, 4);
         EXPECT_EQ(engine_params.ground_texture_drop, 4);
       }},
      {{"--texture-detail", "-3"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(engine_params.texture_drop, 0); }},
      {{"--ground-texture-detail", "9"},
       OPTIONS_GO_ON,
       "",
       [&] {
         EXPECT_EQ(engine_params.ground_texture_drop, 4);
         EXPECT_EQ(engine_params.texture_drop, derived.texture_drop);
       }},
      {{"--roostfrequency", "5000"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(engine_params.roost_frequency, 1000); }},
      {{"--lod-scale", "0"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(engine_params.lod_scale, 0.000001f); }},
      {{"--lod-scale", "1e9"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(engine_params.lod_scale, 1000000); }},
      {{"--lod-bias", "-7"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(engine_params.lod_bias, -7); }},
      {{"--detail", "0.01"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(engine_params.terrain_detail, 0.01f); }},
      {{"--max-detail-distance", "300"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_FLOAT_EQ(command_line.max_detail_distance, 300); }},
      {{"--lock-fps", "30"}, OPTIONS_GO_ON, "", [] { EXPECT_FLOAT_EQ(command_line.lock_fps, 30); }},
      // Plain values and texts.
      {{"--width", "800", "--height=600", "--depth", "24"},
       OPTIONS_GO_ON,
       "",
       [] {
         // Both value forms may be mixed on one line. Width and height land in settings, but the
         // depth goes to command_line.
         EXPECT_EQ(settings.xres, 800);
         EXPECT_EQ(settings.yres, 600);
         EXPECT_EQ(command_line.depth, 24);
       }},
      {{"--draw-fps", "1", "--draw-time", "2", "--draw-render-stats", "3"},
       OPTIONS_GO_ON,
       "",
       [] {
         // Three different values, so that two options writing to each other's field would show.
         EXPECT_EQ(settings.draw_fps, 1);
         EXPECT_EQ(settings.draw_time, 2);
         EXPECT_EQ(settings.draw_render_stats, 3);
       }},
      {{"--record-audio", "out.raw"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.record_audio), "out.raw"); }},
      {{"--connect", "dorvane:race.example.org"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.connect), "race.example.org"); }},
      {{"--connect=race.example.org:7777"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(str(command_line.connect), "race.example.org:7777"); }},
      {{"--bikes", "3", "--fugly"},
       OPTIONS_GO_ON,
       "--bikes doesn't do anything anymore\n",
       [] { EXPECT_EQ(command_line.fugly, 1); }},
      // "--open-home" ends the parse at once, before later errors.
      {{"--open-home", "--bogus"},
       OPTIONS_OPEN_HOME,
       "",
       [] { EXPECT_EQ(command_line.open_home, 1); }},
      // A value option given last: unchecked ones leave their setting unchanged.
      {{"--width"}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(settings.xres, 640); }},
      {{"--draw-ping"}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(settings.draw_ping, 1); }},
      {{"--rotate-lineup", "2", "--rotate-lineup"},
       OPTIONS_GO_ON,
       "",
       [] { EXPECT_EQ(command_line.rotate_lineup, 2); }},
      {{"--track"}, OPTIONS_GO_ON, "", [] { EXPECT_EQ(command_line.track, nullptr); }},
      {{"--bikes"}, OPTIONS_GO_ON, "", [] {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    // Names the failing row by its arguments, as all rows share the same expectations below.
    SCOPED_TRACE(line);
    Parsed p = parse(c.args);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.err, c.err);
    // Runs even when the status or message was wrong, since EXPECT_EQ does not leave the test.
    c.check();
  }
}

// Every option that checks its value reports it when it cannot be read and when it is
// given last with no value.
TEST_F(CommandLineTest, CheckedOptionsReportBadArgs) {
  const char* checked[] = {"--texture-detail", "--ground-texture-detail",
                           "--roostfrequency", "--erode",
                           "--detail",         "--max-detail-distance",
                           "--lod-scale",      "--lod-bias",
                           "--lock-fps",       "--fake-lag",
                           "--fake-loss",      "--chase-center"};
  for (const char* name : checked) {
    SCOPED_TRACE(name);
    std::string message = std::string("Bad arg for ") + name + "\n";
    // Kept in a variable of its own because the argument list holds only a pointer to its text,
    // which must last until parse() returns.
    std::string joined = std::string(name) + "=abc";
    // Three ways to go wrong: an unreadable value as the next argument, one joined by '=', and the
    // name given last with no value. All three expect the same message, which holds the bare name:
    // "--erode=abc" gives "Bad arg for --erode".
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{name, "abc"}, std::vector<const char*>{joined.c_str()},
          std::vector<const char*>{"--fugly", name}}) {
      Parsed p = parse(args);
      EXPECT_EQ(p.result, OPTIONS_ERROR);
      EXPECT_EQ(p.err, message);
    }
  }
}

TEST_F(CommandLineTest, FlagsSetTheirValues) {
  struct Flag {
    std::vector<const char*> args;
    // Points into the global command_line. parse() assigns to that object in place, so the address
    // stays good and shows the values of the latest parse.
    const int* field;
    int value;
  };
  const CommandLine& cl = command_line;
  // The later of two opposite flags wins. "--nolearn" is tried after "--learn" because learn is 0
  // at the start, and alone it would pass without doing anything. "--debug" and "--super-debug"
  // share one field at levels 1 and 2.
  const Flag flags[] = {
      {{"--fugly"}, &cl.fugly, 1},
      {{"--nosound"}, &cl.no_sound, 1},
      {{"--novertexarrays"}, &cl.no_vertex_arrays, 1},
      {{"--learn"}, &cl.learn, 1},
      {{"--learn", "--nolearn"}, &cl.learn, 0},
      {{"--nommx"}, &cl.no_mmx, 1},
      {{"--debug"}, &cl.debug_level, 1},
      {{"--super-debug"}, &cl.debug_level, 2},
      {{"--practice"}, &cl.practice, 1},
      {{"--warp"}, &cl.warp, 1},
      {{"--record-video"}, &cl.record_video, 1},
      {{"--editor"}, &cl.editor, 1},
      {{"--hidden-pause"}, &cl.hidden_pause, 1},
      {{"--hidden-hud"}, &cl.hidden_hud, 1},
      {{"--accurate-skip"}, &cl.accurate_skip, 1},
      {{"--glfinish"}, &cl.glfinish, 1},
      {{"--print-orientation"}, &cl.print_orientation, 1},
  };
  for (const Flag& f : flags) {
    // The last argument is the flag being tested; one before it only prepares the field.
    SCOPED_TRACE(f.args.back());
    Parsed p = parse(f.args);
    EXPECT_EQ(p.result, OPTIONS_GO_ON);
    EXPECT_EQ(*f.field, f.value);
  }
  // An empty command line clears what the last row set, so the lines below see the starting
  // values.
  parse({});
  EXPECT_EQ(cl.depth, 16);
  EXPECT_FLOAT_EQ(cl.chase_center[1], 2.52f);
  EXPECT_EQ(cl.debug_level + cl.warp + cl.learn, 0);
}

TEST_F(CommandLineTest, PasswordFromEnvironmentOrOption) {
  struct PasswordCase {
    // Null means the variable is not set at all, which is a different case from set but empty.
    const char* env;
    std::vector<const char*> args;
    const char* expected;
  };
  // The option wins over the environment, and an empty text from either counts as no password:
  // "--password=" gives null even with "secret" in the environment. "--password" given last has no
  // value and leaves the environment's in place.
  const PasswordCase cases[] = {
      {nullptr, {}, nullptr},
      {"secret", {}, "secret"},
      {"", {}, nullptr},
      {"secret", {"--password", "given"}, "given"},
      {"secret", {"--password="}, nullptr},
      {"secret", {"--password"}, "secret"},
      {nullptr, {"--password=given"}, "given"},
  };
  for (const PasswordCase& c : cases) {
    // The variable has to be in place before parse(), and removed for null rows, or the row before
    // would leak into this one.
    if (c.env)
      setenv("DORVANE_PASSWORD", c.env, 1);
    else
      unsetenv("DORVANE_PASSWORD");
    Parsed p = parse(c.args);
    EXPECT_EQ(p.result, OPTIONS_GO_ON);
    EXPECT_EQ(p.err, "");
    // Both sides go through str(), so an expected null matches only a null and not an empty text.
    EXPECT_EQ(str(command_line.password), str(c.expected)) << str(c.env);
  }
}

TEST(OptMatch, ConsumesOnlyWhatItMatches) {
  char a0[] = "--track", a1[] = "x", a2[] = "--";
  char* args[] = {a0, a1, a2};
  // The cursor starts with three arguments left and the end of options not yet seen.
  OptCursor c{args, 3, 0};
  const char* value = nullptr;
  // A longer name does not match its own beginning, and the failed try leaves the cursor where it
  // was, as the next call still finds "--track".
  EXPECT_EQ(opt_match(&c, "--trackx", &value), 0);
  EXPECT_EQ(opt_match(&c, "--track", nullptr), 1);  // the flag form takes the name alone
  EXPECT_EQ(c.left, 2);
  // Starts over, because the flag form has already used up the name.
  c = OptCursor{args, 3, 0};
  EXPECT_EQ(opt_match(&c, "--track", &value), 1);
  EXPECT_STREQ(value, "x");
  // Name and value were both taken, so 3 became 1 and only "--" remains.
  EXPECT_EQ(c.left, 1);
  EXPECT_EQ(opt_match(&c, "--fugly", nullptr), 0);  // flags do not consume "--"
  // Asking for a value option does take the "--": the call reports no match, yet nothing is left
  // and end_of_options is set.
  EXPECT_EQ(opt_match(&c, "--track", &value), 0);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.end_of_options, 1);
}

}  // namespace
