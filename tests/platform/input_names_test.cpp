// Input names: the built-in key names, the system's names (pinned here, so no display is
// needed), the loose comparison, "0x%x" names, interning and aliases.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/velk.h"
#include "support/log_capture.h"

namespace {

// Each test hands velk_key_names_build a function from scan number to name, in place of the window
// system's, then looks keys up both ways: name to code and code to name. A key's code is 0x1000
// plus its scan number, so scan 0x1e is 0x101e. The name table, the interned texts and the aliases
// outlive a single test. Tests that depend on key names therefore build their table first, and the
// alias test uses names of its own.
struct Row {
  int scan;
  const char* name;
};
// The built-in table as a configuration file may spell it.
const Row BUILT_IN[] = {
    {0x01, "Esc"}, {0x0b, "0"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"},
    {0x08, "7"}, {0x09, "8"}, {0x0a, "9"}, {0x1e, "A"}, {0x30, "B"}, {0x2e, "C"}, {0x20, "D"}, {0x12, "E"},
    {0x21, "F"}, {0x22, "G"}, {0x23, "H"}, {0x17, "I"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x31, "M"},
    {0x32, "N"}, {0x18, "O"}, {0x19, "P"}, {0x10, "Q"}, {0x13, "R"}, {0x1f, "S"}, {0x14, "T"}, {0x16, "U"},
    {0x2f, "V"}, {0x11, "W"}, {0x2d, "X"}, {0x15, "Y"}, {0x2c, "Z"}, {0x0c, "-"}, {0x0d, "="}, {0x1a, "["},
    {0x1b, "]"}, {0x27, ";"}, {0x28, "'"}, {0x29, "`"}, {0x2b, "\\"}, {0x33, ","}, {0x34, "."}, {0x35, "/"},
    {0x0e, "Backspace"}, {0x0f, "Tab"}, {0x1c, "Enter"}, {0x1d, "Left Ctrl"}, {0x2a, "Left Shift"},
    {0x36, "Right Shift"}, {0x39, "Space"}, {0x39, " "}, {0x3a, "Caps Lock"}, {0x11d, "Right Ctrl"},
    {0x152, "Insert"}, {0x153, "Delete"}, {0x147, "Home"}, {0x14f, "End"}, {0x149, "Page Up"},
    {0x151, "Page Down"}, {0x148, "Up"}, {0x150, "Down"}, {0x14b, "Left"}, {0x14d, "Right"}, {0x3b, "F1"},
    {0x3c, "F2"}, {0x3d, "F3"}, {0x3e, "F4"}, {0x3f, "F5"}, {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"},
    {0x43, "F9"}, {0x44, "F10"}, {0x57, "F11"}, {0x58, "F12"}, {0x45, "Pause"}, {0x145, "Num Lock"},
    {0x135, "Keypad /"}, {0x37, "Keypad *"}, {0x4a, "Keypad -"}, {0x47, "Keypad 7"}, {0x48, "Keypad 8"},
    {0x49, "Keypad 9"}, {0x4e, "Keypad +"}, {0x4b, "Keypad 4"}, {0x4c, "Keypad 5"}, {0x4d, "Keypad 6"},
    {0x4f, "Keypad 1"}, {0x50, "Keypad 2"}, {0x51, "Keypad 3"}, {0x11c, "Keypad Enter"}, {0x52, "Keypad 0"},
    {0x53, "Keypad ."},
};

// Stands for a system that names no key, which leaves the built-in rows to answer alone.
const char* no_system_names(int) { return ""; }

// What SDL calls some keys on a German keyboard: Y and Z swapped, Enter "Return".
const char* german_names(int scan) {
  static const std::map<int, const char*> names = {
      {0x15, "Z"}, {0x2c, "Y"}, {0x1c, "Return"}, {0x39, "Space"}, {0x1e, "A"}, {0x01, "Escape"},
      {0x149, "PageUp"}, {0x11c, "Keypad Enter"}, {0x1d, "Left Ctrl"}, {0x27, "\xc3\xb6"}};
  auto it = names.find(scan);
  // The map is sparse: a scan it lacks, such as 0x153, gets the same answer as from
  // no_system_names, and its built-in row supplies the name.
  return it == names.end() ? "" : it->second;
}

int code_of(const char* name) {
  // -1 marks a failed lookup, so one comparison checks the return value and the code together.
  int code = -1;
  return velk_key_from_name(&code, name) ? code : -1;
}

TEST(InputNames, EveryBuiltInRowResolvesAndNamesItsKey) {
  velk_key_names_build(no_system_names);
  // A row lost or added by accident stops the test here. The 98 rows cover 97 keys, because scan
  // 0x39 is spelt both "Space" and " ".
  ASSERT_EQ(std::size(BUILT_IN), 98u);
  for (const Row& r : BUILT_IN) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(code_of(r.name), 0x1000 + r.scan);
  }
  // Without system names a key is named by its first row: "Space", not the blank.
  for (const Row& r : BUILT_IN) {
    if (r.name[0] != ' ') {
      EXPECT_STREQ(velk_name_from_code(nullptr, 0x1000 + r.scan), r.name);
    }
  }
}

TEST(InputNames, LooseComparisonFindsConfigurationSpellings) {
  velk_key_names_build(german_names);
  struct Case {
    const char* name;
    int code;
  };
  // Case is ignored, and blank, tab and underscore stand for one another, but one for one: two
  // blanks do not match a single one. Part of a name is not enough. The hexadecimal form takes
  // scans up to 0x1ff, so "0x1d" gives 0x1000 + 0x1d = 0x101d, while "0x200" is refused instead of
  // giving a code past the key range.
  const Case cases[] = {
      {"Mouse Left", 0x2000},  {"mouse left", 0x2000},   {"MOUSE_LEFT", 0x2000},   {"mouse\tright", 0x2002},
      {"Close", 0xdead},       {"close", 0xdead},        {"esc", 0x1001},          {"keypad enter", 0x111c},
      {"page up", 0x1149},     {"pageup", 0x1149},       {"PAGE_DOWN", 0x1151},    {"enter", 0x101c},
      {"up", 0x1148},          {"pause", 0x1045},        {" ", 0x1039},            {"_", 0x1039},
      {"0x1d", 0x101d},        {"0x0", 0x1000},          {"0x1ff", 0x11ff},        {"0x200", -1},
      {"0xffffffff", -1},      {"Mouse  Left", -1},      {"Mouse Lef", -1},        {"MouseLeft", -1},
      {"", -1},                {"Shift", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(c.name), c.code);
  }
}

TEST(InputNames, SystemNamesComeBeforeBuiltInOnes) {
  velk_key_names_build(german_names);
  // The system's name wins, exact before loose: on this layout "Z" is the key at 0x15.
  EXPECT_EQ(code_of("Z"), 0x1015);
  EXPECT_EQ(code_of("Y"), 0x102c);
  // Loosely, "z" fits both the system's name for 0x15 and the built-in row for 0x2c. If the
  // built-in rows were searched first, this would give 0x102c.
  EXPECT_EQ(code_of("z"), 0x1015);
  EXPECT_EQ(code_of("Return"), 0x101c);
  EXPECT_EQ(code_of("Enter"), 0x101c) << "the built-in name still works";
  // A name of two UTF-8 bytes is matched like any other; the built-in row for this key is ";".
  EXPECT_EQ(code_of("\xc3\xb6"), 0x1027);
  EXPECT_STREQ(velk_name_from_code(nullptr, 0x1015), "Z");
  EXPECT_STREQ(velk_name_from_code(nullptr, 0x101c), "Return");
  EXPECT_STREQ(velk_name_from_code(nullptr, 0x1149), "PageUp");
  EXPECT_STREQ(velk_name_from_code(nullptr, 0x1153), "Delete") << "no system name: the built-in row";
  EXPECT_STREQ(velk_name_from_code(nullptr, 0x1000 + 0x59), "0x59") << "no name at all";

  // A rebuilt table replaces the old names (the keyboard is known once the video is up).
  velk_key_names_build(no_system_names);
  // "Return" was known from the system alone, so it is gone, and "Z" is back at its built-in scan
  // 0x2c.
  EXPECT_EQ(code_of("Return"), -1);
  EXPECT_EQ(code_of("Z"), 0x102c);
}

TEST(InputNames, EveryKeyCodeNameReadsBack) {
  const char* (*tables[])(int) = {no_system_names, german_names};
  for (auto table : tables) {
    velk_key_names_build(table);
    // The range holds all 512 scans, named or not. One without a name still has to survive the
    // round trip through its number: 0x1059 gives "0x59", which reads back as 0x1059.
    for (int code = 0x1000; code < 0x1200; code++) {
      const char* name = velk_name_from_code(nullptr, code);
      ASSERT_NE(name, nullptr) << std::hex << code;
      EXPECT_EQ(code_of(name), code) << name;
      // On const char* EXPECT_EQ compares addresses, so equal text in a second copy would fail.
      EXPECT_EQ(velk_name_from_code(nullptr, code), name) << "interned: the same copy every time";
    }
  }
}

TEST(InputNames, SpecialCodesAndCharacters) {
  struct Case {
    int code;
    const char* name;
  };
  // The null rows sit just outside the named ranges: 0x0fff and 0x1200 on either side of the keys,
  // 0x2003 after the last mouse button. 97 is a character code, not a key. 0x12340005 has the form
  // of a device id plus button 5, and with no window there is no device to name it.
  const Case cases[] = {{0xdead, "Close"},          {0x2000, "Mouse Left"}, {0x2001, "Mouse Middle"},
                        {0x2002, "Mouse Right"},    {97, nullptr},          {0, nullptr},
                        {0x2003, nullptr},          {0x0fff, nullptr},      {0x1200, nullptr},
                        {0x12340005, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const char* name = velk_name_from_code(nullptr, c.code);
    if (c.name)
      EXPECT_STREQ(name, c.name);
    else
      EXPECT_EQ(name, nullptr);
  }
}

TEST(InputNames, LooseCompareRules) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  // A shorter text sorts before a longer one that begins with it. Separators are compared, not
  // skipped: in "ab" against "a b" the second step sets 'b' against a blank, and the letter is the
  // greater.
  const Case cases[] = {
      {"Mouse Left", "mouse_left", 0}, {"A\tB", "a b", 0},  {"a\nb", "A_B", 0}, {"", "", 0},
      {"a", "b", -1},                  {"b", "A", 1},       {"ab", "abc", -1},  {"a b", "a  b", 1},
      {"ab", "a b", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    int r = velk_name_compare(c.a, c.b);
    // Just the sign is promised, so the result is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(InputNames, InternKeepsOneCopyPerText) {
  std::vector<std::string> texts;
  // 7919 shares no factor with 1500, so the products visit each number from 0 to 1499 once, in
  // scattered order: 0, 419, 838 and so on. No text is repeated.
  for (int i = 0; i < 1500; i++) texts.push_back("intern-" + std::to_string((i * 7919) % 1500));
  std::vector<const char*> first;
  for (const std::string& t : texts) first.push_back(velk_intern(t.c_str()));
  // Checked after all 1500 are stored, so a pointer handed out early must still be good after the
  // later insertions.
  for (size_t i = 0; i < texts.size(); i++) {
    ASSERT_NE(first[i], nullptr);
    EXPECT_STREQ(first[i], texts[i].c_str());
    EXPECT_EQ(velk_intern(texts[i].c_str()), first[i]);
    EXPECT_NE(first[i], texts[i].c_str()) << "a stored copy, not the caller's text";
  }
  EXPECT_NE(velk_intern("intern-1"), velk_intern("intern-2"));
}

TEST(InputNames, FirstAliasWinsAndTheSecondIsLogged) {
  // Taken before the first alias call, so that the search below sees just what this test logs.
  size_t mark = log_mark();
  const char* name = "test-alias-left";
  EXPECT_EQ(velk_alias_lookup(name), name) << "no alias: the name itself";
  EXPECT_EQ(velk_alias_add(name, "Mouse Left"), 1);
  EXPECT_EQ(velk_alias_add(name, "Mouse Right"), 0);
  EXPECT_STREQ(velk_alias_lookup(name), "Mouse Left");
  EXPECT_NE(log_since(mark).find("Second alias for 'test-alias-left' ('Mouse Right') ignored\n"), std::string::npos)
      << log_since(mark);

  // Aliases are one level deep and are copied when added.
  char value[] = "test-alias-left";
  EXPECT_EQ(velk_alias_add("test-alias-outer", value), 1);
  value[0] = 'X';
  EXPECT_STREQ(velk_alias_lookup("test-alias-outer"), "test-alias-left");
  int code = 0;
  // One step turns "test-alias-left" into "Mouse Left", which is 0x2000. The same single step
  // turns "test-alias-outer" into "test-alias-left", which is no input name, so that lookup fails.
  EXPECT_EQ(velk_code_from_name(nullptr, &code, "test-alias-left"), 1);
  EXPECT_EQ(code, 0x2000);
  EXPECT_EQ(velk_code_from_name(nullptr, &code, "test-alias-outer"), 0);
}

}  // namespace
