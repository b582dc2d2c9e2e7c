// SDL's keyboard, text and mouse events turned into the game's input events, built by
// hand so no display is needed. (The host layer's tests may speak SDL.)
#include <SDL.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "platform/velk.h"

namespace {

// The defaulted comparison lets whole event lists be compared with one EXPECT_EQ.
struct In {
  int code, pressed;
  bool operator==(const In&) const = default;
};

// GoogleTest prints an In with this when a comparison fails. Codes appear in hex, as the tables
// below write most of them, and the stream is set back to decimal afterwards.
std::ostream& operator<<(std::ostream& out, const In& in) {
  return out << "{0x" << std::hex << in.code << std::dec << ", " << in.pressed << "}";
}

// Sets only the fields a key event needs here. The pressed state follows from the type, so the two
// cannot disagree.
SDL_Event key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event down(SDL_Scancode s, Uint16 mod = KMOD_NONE) { return key(SDL_KEYDOWN, s, mod); }
SDL_Event up(SDL_Scancode s, Uint16 mod = KMOD_NONE) { return key(SDL_KEYUP, s, mod); }

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event starts zeroed and one byte is left uncopied, so the text stays terminated even if it
  // is cut.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event button(Uint32 type, Uint8 which) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  return e;
}

// The translation state lives as long as one test and carries over from one feed to the next. The
// order of the feeds within a test therefore matters, while each test starts with nothing held.
class HostInput : public ::testing::Test {
 protected:
  // The events one SDL event gives, checking they all carry the reception time.
  std::vector<In> feed(const SDL_Event& e, int sec = 77, int usec = 123000) {
    // One SDL event can give several input events, such as a key and its character, and this array
    // has to hold them all.
    HostEvent out[HOST_INPUT_MAX];
    int n = host_input_translate(&state, e, sec, usec, out);
    std::vector<In> got;
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(out[i].type, HOST_EVENT_INPUT);
      EXPECT_EQ(out[i].sec, sec);
      EXPECT_EQ(out[i].usec, usec);
      got.push_back({out[i].data1, out[i].data2});
    }
    return got;
  }
  // Must outlive a single feed: text events carry no modifiers, and a release may depend on what
  // was delivered before it.
  HostInputState state{};
};

using Ins = std::vector<In>;

TEST_F(HostInput, TypedLetterGivesKeyPressCharacterAndKeyReleaseOnly) {
  EXPECT_EQ(feed(down(SDL_SCANCODE_A), 5, 10000), (Ins{{0x101e, 1}}));
  EXPECT_EQ(feed(text("a"), 5, 10000), (Ins{{97, 1}}));
  EXPECT_EQ(feed(up(SDL_SCANCODE_A), 5, 30000), (Ins{{0x101e, 0}})) << "a character is never released";

  // Held: each repeat is another press of the key and of its character.
  EXPECT_EQ(feed(key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 1)), (Ins{{0x101e, 1}}));
  EXPECT_EQ(feed(text("a")), (Ins{{97, 1}}));
}

TEST_F(HostInput, KeysGiveTheirScanCodesAndControlCharacters) {
  struct Case {
    const char* what;
    SDL_Scancode scancode;
    Uint16 mod;
    Ins press;
  };
  // Keys that type the same character keep their own codes: Enter is 0x101c and Keypad Enter
  // 0x111c, and both type 13. Ctrl turns Backspace's character from 8 into 127, while Shift leaves
  // Tab's at 9.
  const Case cases[] = {
      {"Right Ctrl", SDL_SCANCODE_RCTRL, KMOD_RCTRL, {{0x111d, 1}}},
      {"Left Ctrl", SDL_SCANCODE_LCTRL, KMOD_LCTRL, {{0x101d, 1}}},
      {"Pause", SDL_SCANCODE_PAUSE, 0, {{0x1045, 1}}},
      {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, 0, {{0x1145, 1}}},
      {"Up", SDL_SCANCODE_UP, 0, {{0x1148, 1}}},
      {"Down", SDL_SCANCODE_DOWN, 0, {{0x1150, 1}}},
      {"Left", SDL_SCANCODE_LEFT, 0, {{0x114b, 1}}},
      {"Right", SDL_SCANCODE_RIGHT, 0, {{0x114d, 1}}},
      {"Keypad Enter", SDL_SCANCODE_KP_ENTER, 0, {{0x111c, 1}, {13, 1}}},
      {"Enter", SDL_SCANCODE_RETURN, 0, {{0x101c, 1}, {13, 1}}},
      {"Backspace", SDL_SCANCODE_BACKSPACE, 0, {{0x100e, 1}, {8, 1}}},
      {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, {{0x100e, 1}, {127, 1}}},
      {"Tab", SDL_SCANCODE_TAB, 0, {{0x100f, 1}, {9, 1}}},
      {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, {{0x100f, 1}, {9, 1}}},
      {"Delete", SDL_SCANCODE_DELETE, 0, {{0x1153, 1}, {127, 1}}},
      {"Esc", SDL_SCANCODE_ESCAPE, 0, {{0x1001, 1}, {27, 1}}},
      {"Keypad /", SDL_SCANCODE_KP_DIVIDE, 0, {{0x1135, 1}}},
      {"Left Shift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {{0x102a, 1}}},
      {"Space (its character comes as text)", SDL_SCANCODE_SPACE, 0, {{0x1039, 1}}},
      {"ISO key beside Enter", SDL_SCANCODE_NONUSHASH, 0, {{0x102b, 1}}},
      {"a key the game has no number for", static_cast<SDL_Scancode>(400), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(feed(down(c.scancode, c.mod)), c.press);
    Ins release;
    // Only the key code, the first entry of the press, is released; a character has no release. A
    // key without a number gave no press and must give no release.
    if (!c.press.empty()) release.push_back({c.press[0].code, 0});
    EXPECT_EQ(feed(up(c.scancode, c.mod)), release) << "no character on release";
  }
  // Repeats of a control key type again.
  EXPECT_EQ(feed(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 1)), (Ins{{0x100e, 1}, {8, 1}}));
}

TEST_F(HostInput, AltAndAltKeysGiveNothingButAltGrTypes) {
  EXPECT_EQ(feed(down(SDL_SCANCODE_LALT, KMOD_LALT)), Ins{});
  EXPECT_EQ(feed(down(SDL_SCANCODE_F4, KMOD_LALT)), Ins{});
  EXPECT_EQ(feed(down(SDL_SCANCODE_A, KMOD_LALT)), Ins{});
  // The text event itself does not say that Alt is down, so this relies on the state left by the
  // key events before it.
  EXPECT_EQ(feed(text("a")), Ins{}) << "the text of an Alt key is a system key's too";
  EXPECT_EQ(feed(up(SDL_SCANCODE_A, KMOD_LALT)), Ins{});
  // Right Alt without Ctrl is an ordinary Alt, so neither the key nor its character arrives.
  EXPECT_EQ(feed(down(SDL_SCANCODE_BACKSPACE, KMOD_RALT)), Ins{});
  EXPECT_EQ(feed(up(SDL_SCANCODE_LALT, KMOD_NONE)), Ins{});
  EXPECT_EQ(feed(text("a")), (Ins{{97, 1}})) << "Alt is up again";

  // AltGr (SDL's MODE, or Ctrl+Alt as Windows sees it) types '@', '\', '{', '['.
  EXPECT_EQ(feed(down(SDL_SCANCODE_RALT, KMOD_MODE)), Ins{}) << "the Alt key itself stays silent";
  EXPECT_EQ(feed(down(SDL_SCANCODE_Q, KMOD_MODE)), (Ins{{0x1010, 1}}));
  EXPECT_EQ(feed(text("@")), (Ins{{'@', 1}}));
  // Ctrl together with either Alt counts as AltGr, so the key is delivered and its text is let
  // through.
  EXPECT_EQ(feed(down(SDL_SCANCODE_MINUS, KMOD_LCTRL | KMOD_RALT)), (Ins{{0x100c, 1}}));
  EXPECT_EQ(feed(text("\\")), (Ins{{'\\', 1}}));
  EXPECT_EQ(feed(down(SDL_SCANCODE_7, KMOD_LCTRL | KMOD_LALT)), (Ins{{0x1008, 1}}));
  // One text event may hold several characters, and each becomes its own press, in order.
  EXPECT_EQ(feed(text("{[")), (Ins{{'{', 1}, {'[', 1}}));
}

TEST_F(HostInput, KeyHeldWhenAltGoesDownIsStillReleased) {
  EXPECT_EQ(feed(down(SDL_SCANCODE_UP)), (Ins{{0x1148, 1}}));
  EXPECT_EQ(feed(down(SDL_SCANCODE_LALT, KMOD_LALT)), Ins{});
  EXPECT_EQ(feed(key(SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_LALT, 1)), Ins{}) << "a repeat with Alt is a system key";
  // Alt would normally swallow this, but the press was delivered before Alt went down. Without the
  // release the game would see the key as held for good.
  EXPECT_EQ(feed(up(SDL_SCANCODE_UP, KMOD_LALT)), (Ins{{0x1148, 0}}));
  // With Alt down, a release passes only for a key still noted as held, and the line above has
  // cleared that.
  EXPECT_EQ(feed(up(SDL_SCANCODE_UP, KMOD_LALT)), Ins{}) << "released once";
  // Pressed with Alt, released after it: the release alone arrives, as on Windows.
  EXPECT_EQ(feed(down(SDL_SCANCODE_W, KMOD_LALT)), Ins{});
  EXPECT_EQ(feed(up(SDL_SCANCODE_LALT)), Ins{});
  // Once Alt is up, a release passes even though its press was never delivered, so a receiver must
  // cope with a release that has no press.
  EXPECT_EQ(feed(up(SDL_SCANCODE_W)), (Ins{{0x1011, 0}}));
}

TEST_F(HostInput, TextKeepsLatinOneAndDropsHigherCharacters) {
  struct Case {
    const char* utf8;
    Ins chars;
  };
  // Text is decoded to code points and only those up to 0xff are kept. The bytes c3 a9 give 3 * 64
  // + 0x29 = 0xe9, which stays; c4 89 gives 4 * 64 + 9 = 0x109, which must be dropped, not cut to
  // 9. The literal with the euro sign is split before the b because b is a hex digit and would
  // otherwise join the \xac escape.
  const Case cases[] = {
      {"\xc4\x88", {}},                 // U+0108
      {"\xc4\x89", {}},                 // U+0109: its low byte would be a Tab
      {"\xc3\xa9", {{0xe9, 1}}},        // U+00E9
      {"\xc2\xa0", {{0xa0, 1}}},        // U+00A0
      {"a\xc3\xa9\xe2\x82\xac" "b", {{'a', 1}, {0xe9, 1}, {'b', 1}}},  // the euro sign is dropped
      {"\xf0\x9f\x8f\x8d", {}},         // a four-byte character
      {"\x80z", {{'z', 1}}},            // a stray continuation byte
      {"\xc3", {}},                     // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(feed(text(c.utf8)), c.chars);
  }
}

TEST_F(HostInput, MouseButtonsOneToThree) {
  struct Case {
    Uint8 button;
    int code;
  };
  // Codes follow SDL's numbering, left 1, middle 2, right 3, as 0x2000 + button - 1. The right
  // button is therefore 0x2002 and the middle one 0x2001.
  const Case cases[] = {{SDL_BUTTON_LEFT, 0x2000}, {SDL_BUTTON_MIDDLE, 0x2001}, {SDL_BUTTON_RIGHT, 0x2002}};
  for (const Case& c : cases) {
    EXPECT_EQ(feed(button(SDL_MOUSEBUTTONDOWN, c.button)), (Ins{{c.code, 1}}));
    EXPECT_EQ(feed(button(SDL_MOUSEBUTTONUP, c.button)), (Ins{{c.code, 0}}));
  }
  // SDL's fourth button is outside the range of three and gives no event.
  EXPECT_EQ(feed(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1)), Ins{});
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  EXPECT_EQ(feed(motion), Ins{}) << "the pointer is read as an axis";
}

// Every key of the game's built-in name table can be pressed on an SDL keyboard.
TEST(HostKeyTable, EveryNamedKeyHasAnSdlKey) {
  const char* names[] = {"Esc", "0", "9", "A", "Z", "-", "=", "[", "]", ";", "'", "`", "\\", ",", ".", "/",
                         "Backspace", "Tab", "Enter", "Left Ctrl", "Left Shift", "Right Shift", "Space",
                         "Caps Lock", "Right Ctrl", "Insert", "Delete", "Home", "End", "Page Up", "Page Down",
                         "Up", "Down", "Left", "Right", "F1", "F10", "F11", "F12", "Pause", "Num Lock",
                         "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad 5", "Keypad Enter", "Keypad 0",
                         "Keypad ."};
  // The name table has to be built before velk_key_from_name can be asked.
  velk_key_names_build([](int) -> const char* { return ""; });
  for (const char* name : names) {
    SCOPED_TRACE(name);
    int code = 0;
    ASSERT_EQ(velk_key_from_name(&code, name), 1);
    bool found = false;
    // host_scan_code goes only from SDL to the game's number, so the reverse is found by trying
    // SDL's keys in turn until one gives the wanted number.
    for (int k = 0; k < SDL_NUM_SCANCODES && !found; k++)
      found = host_scan_code(static_cast<SDL_Scancode>(k)) == code - VELK_CODE_KEY;
    EXPECT_TRUE(found);
  }
  // Both the unknown key and the first value past SDL's range give -1, the answer for a key
  // without a number.
  EXPECT_EQ(host_scan_code(SDL_SCANCODE_UNKNOWN), -1);
  EXPECT_EQ(host_scan_code(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), -1);
}

}  // namespace
