// SDL's keyboard, text and mouse events in the game's code space, the system's key names,
// and the keyboard, mouse and pointer state.
#include "platform/host/host.h"
#include "platform/host/host_sdl.h"

#include <SDL_syswm.h>

#include <array>

namespace {

struct KeyRow {
  SDL_Scancode key;
  int scan;
};

// SDL numbers keys by their USB usage; the game by the PC keyboard's set-1 scan codes,
// 0x100 marking the extended (0xe0-prefixed) keys. Where two SDL keys share one PC key
// (the ISO key beside Enter) the first row names it.
constexpr KeyRow KEY_ROWS[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0a}, {SDL_SCANCODE_0, 0x0b}, {SDL_SCANCODE_MINUS, 0x0c},
    {SDL_SCANCODE_EQUALS, 0x0d}, {SDL_SCANCODE_BACKSPACE, 0x0e}, {SDL_SCANCODE_TAB, 0x0f},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1a},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1b}, {SDL_SCANCODE_RETURN, 0x1c}, {SDL_SCANCODE_LCTRL, 0x1d},
    {SDL_SCANCODE_A, 0x1e}, {SDL_SCANCODE_S, 0x1f}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2a}, {SDL_SCANCODE_BACKSLASH, 0x2b},
    {SDL_SCANCODE_NONUSHASH, 0x2b}, {SDL_SCANCODE_Z, 0x2c}, {SDL_SCANCODE_X, 0x2d}, {SDL_SCANCODE_C, 0x2e},
    {SDL_SCANCODE_V, 0x2f}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3a}, {SDL_SCANCODE_F1, 0x3b}, {SDL_SCANCODE_F2, 0x3c},
    {SDL_SCANCODE_F3, 0x3d}, {SDL_SCANCODE_F4, 0x3e}, {SDL_SCANCODE_F5, 0x3f}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_PAUSE, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4a}, {SDL_SCANCODE_KP_4, 0x4b},
    {SDL_SCANCODE_KP_5, 0x4c}, {SDL_SCANCODE_KP_6, 0x4d}, {SDL_SCANCODE_KP_PLUS, 0x4e}, {SDL_SCANCODE_KP_1, 0x4f},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_KP_EQUALS, 0x59}, {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66}, {SDL_SCANCODE_F16, 0x67}, {SDL_SCANCODE_F17, 0x68}, {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6a}, {SDL_SCANCODE_F20, 0x6b}, {SDL_SCANCODE_F21, 0x6c}, {SDL_SCANCODE_F22, 0x6d},
    {SDL_SCANCODE_F23, 0x6e}, {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_F24, 0x76}, {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7b},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7d}, {SDL_SCANCODE_KP_COMMA, 0x7e},
    {SDL_SCANCODE_AUDIOPREV, 0x110}, {SDL_SCANCODE_AUDIONEXT, 0x119}, {SDL_SCANCODE_KP_ENTER, 0x11c},
    {SDL_SCANCODE_RCTRL, 0x11d}, {SDL_SCANCODE_MUTE, 0x120}, {SDL_SCANCODE_AUDIOMUTE, 0x120},
    {SDL_SCANCODE_CALCULATOR, 0x121}, {SDL_SCANCODE_AUDIOPLAY, 0x122}, {SDL_SCANCODE_AUDIOSTOP, 0x124},
    {SDL_SCANCODE_VOLUMEDOWN, 0x12e}, {SDL_SCANCODE_VOLUMEUP, 0x130}, {SDL_SCANCODE_AC_HOME, 0x132},
    {SDL_SCANCODE_KP_DIVIDE, 0x135}, {SDL_SCANCODE_PRINTSCREEN, 0x137}, {SDL_SCANCODE_RALT, 0x138},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x145}, {SDL_SCANCODE_HOME, 0x147}, {SDL_SCANCODE_UP, 0x148},
    {SDL_SCANCODE_PAGEUP, 0x149}, {SDL_SCANCODE_LEFT, 0x14b}, {SDL_SCANCODE_RIGHT, 0x14d}, {SDL_SCANCODE_END, 0x14f},
    {SDL_SCANCODE_DOWN, 0x150}, {SDL_SCANCODE_PAGEDOWN, 0x151}, {SDL_SCANCODE_INSERT, 0x152},
    {SDL_SCANCODE_DELETE, 0x153}, {SDL_SCANCODE_LGUI, 0x15b}, {SDL_SCANCODE_RGUI, 0x15c},
    {SDL_SCANCODE_APPLICATION, 0x15d}, {SDL_SCANCODE_POWER, 0x15e}, {SDL_SCANCODE_SLEEP, 0x15f},
    {SDL_SCANCODE_AC_SEARCH, 0x165}, {SDL_SCANCODE_AC_BOOKMARKS, 0x166}, {SDL_SCANCODE_AC_REFRESH, 0x167},
    {SDL_SCANCODE_AC_STOP, 0x168}, {SDL_SCANCODE_AC_FORWARD, 0x169}, {SDL_SCANCODE_AC_BACK, 0x16a},
    {SDL_SCANCODE_COMPUTER, 0x16b}, {SDL_SCANCODE_MAIL, 0x16c}, {SDL_SCANCODE_MEDIASELECT, 0x16d},
};

constexpr auto SCAN_OF_KEY = [] {
  std::array<int16_t, SDL_NUM_SCANCODES> table{};
  for (auto& t : table) t = -1;
  for (const KeyRow& r : KEY_ROWS) table[r.key] = int16_t(r.scan);
  return table;
}();

constexpr auto KEY_OF_SCAN = [] {
  std::array<SDL_Scancode, VELK_SCAN_CODES> table{};
  for (int i = int(std::size(KEY_ROWS)) - 1; i >= 0; i--) table[KEY_ROWS[i].scan] = KEY_ROWS[i].key;
  return table;
}();

int wheel_turns = 0;

// Windows reads keys pressed with Alt (and not Ctrl) as system keys, which the game never
// sees. AltGr is Ctrl+Alt there and SDL's MODE here: ordinary typing.
bool alt_held(Uint16 mod) { return (mod & KMOD_ALT) && !(mod & (KMOD_CTRL | KMOD_MODE)); }

bool is_alt_key(SDL_Scancode key) { return key == SDL_SCANCODE_LALT || key == SDL_SCANCODE_RALT; }

// The control characters a key-down types, which SDL never sends as text; -1 for none.
int control_character(SDL_Scancode key, Uint16 mod) {
  switch (key) {
    case SDL_SCANCODE_BACKSPACE:
      return (mod & KMOD_CTRL) ? 127 : 8;
    case SDL_SCANCODE_TAB:
      return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_DELETE:
      return 127;
    default:
      return -1;
  }
}

// The next code point of UTF-8 text, advancing p; -1 for a malformed sequence (skipped).
long next_code_point(const unsigned char*& p) {
  unsigned char c = *p++;
  if (c < 0x80) return c;
  int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
  if (extra < 0 || c >= 0xf8) return -1;
  long value = c & (0x3f >> extra);
  for (int i = 0; i < extra; i++) {
    if ((*p & 0xc0) != 0x80) return -1;
    value = value << 6 | (*p++ & 0x3f);
  }
  return value;
}

HostEvent input(int32_t code, int pressed, int sec, int usec) { return {HOST_EVENT_INPUT, code, pressed, sec, usec}; }

}  // namespace

int host_scan_code(SDL_Scancode key) {
  if (key < 0 || key >= SDL_NUM_SCANCODES) return -1;
  return SCAN_OF_KEY[key];
}

int host_input_translate(HostInputState* state, const SDL_Event& e, int sec, int usec,
                         HostEvent out[HOST_INPUT_MAX]) {
  int n = 0;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Uint16 mod = e.key.keysym.mod;
      state->mod = mod;
      SDL_Scancode key = e.key.keysym.scancode;
      int scan = host_scan_code(key);
      if (scan < 0 || is_alt_key(key)) break;
      bool down = e.type == SDL_KEYDOWN;
      Uint8& byte = state->down[key / 8];
      const Uint8 bit = Uint8(1u << (key % 8));
      // A key held when Alt goes down is still let go: otherwise it would stay pressed
      // for the game (switching windows with Alt+Tab releases every key with Alt held).
      bool was_down = byte & bit;
      if (alt_held(mod) && (down || !was_down)) break;
      byte = down ? (byte | bit) : (byte & ~bit);
      out[n++] = input(VELK_CODE_KEY + scan, down, sec, usec);
      int ch = down ? control_character(key, mod) : -1;
      if (ch >= 0) out[n++] = input(ch, 1, sec, usec);
      break;
    }
    case SDL_TEXTINPUT: {
      if (alt_held(state->mod)) break;
      const auto* p = reinterpret_cast<const unsigned char*>(e.text.text);
      const auto* end = p + sizeof e.text.text;
      while (p < end && *p && n < HOST_INPUT_MAX) {
        long ch = next_code_point(p);
        // A character beyond 0xff is no character of the game's; its low byte would be
        // another one (U+0109 would type a Tab).
        if (ch >= 0 && ch <= 0xff) out[n++] = input(int32_t(ch), 1, sec, usec);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t code = e.button.button == SDL_BUTTON_LEFT     ? VELK_CODE_MOUSE_LEFT
                     : e.button.button == SDL_BUTTON_MIDDLE ? VELK_CODE_MOUSE_MIDDLE
                     : e.button.button == SDL_BUTTON_RIGHT  ? VELK_CODE_MOUSE_RIGHT
                                                            : 0;
      if (code) out[n++] = input(code, e.type == SDL_MOUSEBUTTONDOWN, sec, usec);
      break;
    }
    default:
      break;
  }
  return n;
}

void host_mouse_wheel_add(int turns) { wheel_turns += turns; }

const char* host_key_name(int scan) {
  if (scan < 0 || scan >= VELK_SCAN_CODES) return "";
  SDL_Scancode key = KEY_OF_SCAN[scan];
  if (key == SDL_SCANCODE_UNKNOWN) return "";
  // The key's name in the current layout (the physical Y key of a German keyboard is "Z").
  return SDL_GetKeyName(SDL_GetKeyFromScancode(key));
}

void host_pointer_position(HostWindow* win, int* x, int* y) {
  *x = *y = 0;
  if (!win || !win->sdl) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL keeps the global position from the last motion it saw; the X server knows it now,
  // relative to the window, also outside it.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(win->sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
    Window root, child;
    int root_x, root_y, win_x, win_y;
    unsigned mask;
    if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x, &root_y, &win_x, &win_y,
                      &mask)) {
      *x = win_x;
      *y = win_y;
    }
    return;
  }
#endif
  int gx, gy, wx, wy;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(win->sdl, &wx, &wy);
  *x = gx - wx;
  *y = gy - wy;
}

void host_keyboard_state(uint8_t keys[256]) {
  for (int i = 0; i < 256; i++) keys[i] = 0;
  int count = 0;
  const Uint8* held = SDL_GetKeyboardState(&count);
  if (!held) return;
  for (int k = 0; k < count && k < SDL_NUM_SCANCODES; k++) {
    int scan = SCAN_OF_KEY[k];
    if (scan < 0 || !held[k]) continue;
    keys[(scan & 0x7f) | ((scan & 0x100) ? 0x80 : 0)] = 0x80;
  }
}

void host_mouse_state(int* dx, int* dy, int* wheel, uint8_t buttons[3]) {
  Uint32 held = SDL_GetRelativeMouseState(dx, dy);
  *wheel = wheel_turns;
  wheel_turns = 0;
  buttons[0] = (held & SDL_BUTTON_LMASK) ? 0x80 : 0;
  buttons[1] = (held & SDL_BUTTON_RMASK) ? 0x80 : 0;
  buttons[2] = (held & SDL_BUTTON_MMASK) ? 0x80 : 0;
}
