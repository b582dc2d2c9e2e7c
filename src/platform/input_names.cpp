// Input names: interned texts, the loose comparison, the key-name tables, the aliases and
// the look-ups between names and codes.
#include "platform/host/host.h"
#include "platform/velk.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct NamedKey {
  int scan;
  const char* name;
};

// Key names every configuration file can use, whatever the keyboard layout. The first
// row of a scan code names it; " " is a second name of the space bar.
constexpr NamedKey BUILT_IN_KEYS[] = {
    {0x01, "Esc"},         {0x0b, "0"},           {0x02, "1"},           {0x03, "2"},
    {0x04, "3"},           {0x05, "4"},           {0x06, "5"},           {0x07, "6"},
    {0x08, "7"},           {0x09, "8"},           {0x0a, "9"},           {0x1e, "A"},
    {0x30, "B"},           {0x2e, "C"},           {0x20, "D"},           {0x12, "E"},
    {0x21, "F"},           {0x22, "G"},           {0x23, "H"},           {0x17, "I"},
    {0x24, "J"},           {0x25, "K"},           {0x26, "L"},           {0x31, "M"},
    {0x32, "N"},           {0x18, "O"},           {0x19, "P"},           {0x10, "Q"},
    {0x13, "R"},           {0x1f, "S"},           {0x14, "T"},           {0x16, "U"},
    {0x2f, "V"},           {0x11, "W"},           {0x2d, "X"},           {0x15, "Y"},
    {0x2c, "Z"},           {0x0c, "-"},           {0x0d, "="},           {0x1a, "["},
    {0x1b, "]"},           {0x27, ";"},           {0x28, "'"},           {0x29, "`"},
    {0x2b, "\\"},          {0x33, ","},           {0x34, "."},           {0x35, "/"},
    {0x0e, "Backspace"},   {0x0f, "Tab"},         {0x1c, "Enter"},       {0x1d, "Left Ctrl"},
    {0x2a, "Left Shift"},  {0x36, "Right Shift"}, {0x39, "Space"},       {0x39, " "},
    {0x3a, "Caps Lock"},   {0x11d, "Right Ctrl"}, {0x152, "Insert"},     {0x153, "Delete"},
    {0x147, "Home"},       {0x14f, "End"},        {0x149, "Page Up"},    {0x151, "Page Down"},
    {0x148, "Up"},         {0x150, "Down"},       {0x14b, "Left"},       {0x14d, "Right"},
    {0x3b, "F1"},          {0x3c, "F2"},          {0x3d, "F3"},          {0x3e, "F4"},
    {0x3f, "F5"},          {0x40, "F6"},          {0x41, "F7"},          {0x42, "F8"},
    {0x43, "F9"},          {0x44, "F10"},         {0x57, "F11"},         {0x58, "F12"},
    {0x45, "Pause"},       {0x145, "Num Lock"},   {0x135, "Keypad /"},   {0x37, "Keypad *"},
    {0x4a, "Keypad -"},    {0x47, "Keypad 7"},    {0x48, "Keypad 8"},    {0x49, "Keypad 9"},
    {0x4e, "Keypad +"},    {0x4b, "Keypad 4"},    {0x4c, "Keypad 5"},    {0x4d, "Keypad 6"},
    {0x4f, "Keypad 1"},    {0x50, "Keypad 2"},    {0x51, "Keypad 3"},    {0x11c, "Keypad Enter"},
    {0x52, "Keypad 0"},    {0x53, "Keypad ."},
};
// Adding or removing a row must be matched here, which catches a row lost by accident.
static_assert(std::size(BUILT_IN_KEYS) == 98);

struct SpecialName {
  int32_t code;
  const char* name;
};
constexpr SpecialName SPECIAL_NAMES[] = {
    {VELK_CODE_CLOSE, "Close"},
    {VELK_CODE_MOUSE_LEFT, "Mouse Left"},
    {VELK_CODE_MOUSE_MIDDLE, "Mouse Middle"},
    {VELK_CODE_MOUSE_RIGHT, "Mouse Right"},
};

// The interned texts, sorted by byte order for the binary search.
const char** interned = nullptr;
int interned_count = 0, interned_capacity = 0;

// The system's key names, interned; "" where it has none.
const char* system_names[VELK_SCAN_CODES];
bool system_names_built = false;

// Both texts are heap copies owned by the entry. Entries are not removed, so a value returned by
// velk_alias_lookup stays valid.
struct Alias {
  Alias* next;
  char* name;
  char* value;
};
Alias* aliases = nullptr;  // newest first

void ensure_system_names() {
  if (!system_names_built) velk_key_names_build(nullptr);
}

// The comparison is a parameter so that velk_key_from_name can run the same search twice, first
// strictly and then loosely.
typedef int (*NameEquals)(const char* a, const char* b);
int exact(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
int loose(const char* a, const char* b) { return velk_name_compare(a, b) == 0; }

// One pass of the key look-up: special, then system, then built-in names.
bool find_key(int* code, const char* name, NameEquals equals) {
  for (const SpecialName& s : SPECIAL_NAMES)
    if (equals(s.name, name)) return *code = s.code, true;
  // System names come before built-in ones, so the keyboard layout decides: if the system calls
  // scan code 0x10 "A", that key wins over the built-in 0x1e. Of two keys with the same system
  // name, the lower scan code wins.
  for (int scan = 0; scan < VELK_SCAN_CODES; scan++) {
    // An empty entry means the system has no name; it never names a key.
    const char* system = system_names[scan];
    if (system && *system && equals(system, name)) return *code = VELK_CODE_KEY + scan, true;
  }
  for (const NamedKey& k : BUILT_IN_KEYS)
    if (equals(k.name, name)) return *code = VELK_CODE_KEY + k.scan, true;
  return false;
}

char* copy_text(const char* text) {
  size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

// The table is kept sorted and free of duplicates, so equal texts always give the same pointer.
// When the search misses, low is the index where the text belongs. The result is null only when
// memory runs out.
const char* velk_intern(const char* text) {
  int low = 0, high = interned_count;
  while (low < high) {
    int mid = (low + high) / 2;
    int c = std::strcmp(interned[mid], text);
    if (c == 0) return interned[mid];
    if (c < 0)
      low = mid + 1;
    else
      high = mid;
  }
  // Room is made before the text is copied, and the globals change only once realloc has
  // succeeded. A failure at either step therefore leaves the existing table whole and usable.
  if (interned_count == interned_capacity) {
    int capacity = interned_capacity ? interned_capacity * 2 : 256;
    auto* grown = static_cast<const char**>(std::realloc(interned, sizeof(char*) * size_t(capacity)));
    if (!grown) return nullptr;
    interned = grown;
    interned_capacity = capacity;
  }
  char* copy = copy_text(text);
  if (!copy) return nullptr;
  // The tail moves up one slot to keep the order: putting "B" into {"A", "C"} ends with low at 1
  // and moves one pointer. The ranges overlap, hence memmove.
  std::memmove(interned + low + 1, interned + low, sizeof(char*) * size_t(interned_count - low));
  interned[low] = copy;
  interned_count++;
  return copy;
}

int velk_name_compare(const char* a, const char* b) {
  // White space and underscores fold to one blank and letters to lower case, so "Page_Up" equals
  // "page up". Runs of blanks are not merged: two blanks differ from one. The characters are taken
  // as unsigned because isspace and tolower are undefined for negative values other than EOF.
  auto fold = [](unsigned char c) -> int { return (std::isspace(c) || c == '_') ? ' ' : std::tolower(c); };
  for (;; a++, b++) {
    int ca = fold(static_cast<unsigned char>(*a)), cb = fold(static_cast<unsigned char>(*b));
    if (ca != cb) return ca - cb;
    if (!ca) return 0;
  }
}

void velk_key_names_build(const char* (*name_of)(int scan)) {
  if (!name_of) name_of = host_key_name;
  // This is interned once and shared by all entries without a name. It is null if that first
  // interning failed, which is why readers of system_names test the pointer as well as the first
  // character.
  static const char* const empty = velk_intern("");
  for (int scan = 0; scan < VELK_SCAN_CODES; scan++) {
    const char* name = name_of(scan);
    // Interning copies the name, so the table does not depend on how long the host's text lives. A
    // rebuild replaces the entries, but pointers handed out earlier stay valid.
    const char* stored = name ? velk_intern(name) : nullptr;
    system_names[scan] = stored ? stored : empty;
  }
  system_names_built = true;
}

int velk_key_from_name(int* code, const char* name) {
  if (!name) return 0;
  ensure_system_names();
  // The strict pass covers all three tables before the loose one starts, so an exact built-in name
  // beats a system name that differs only in case or underscores.
  if (find_key(code, name, exact) || find_key(code, name, loose)) return 1;
  unsigned scan;
  // This reads back the names velk_name_from_code makes for nameless keys: "0x1e" gives 0x101e.
  // "0x200" is out of range and fails, leaving code unchanged.
  if (std::sscanf(name, "0x%x", &scan) == 1 && scan < unsigned(VELK_SCAN_CODES)) {
    *code = VELK_CODE_KEY + int(scan);
    return 1;
  }
  return 0;
}

// The name is cut at 1000 bytes so that the button number still fits in the buffer. Only the low
// byte of the code is used, so a full code or a bare index will do. The text is interned because
// the buffer ends with the call.
const char* velk_button_name(const VelkDevice* device, int code) {
  char text[1100];
  std::snprintf(text, sizeof text, "%.1000s button %d", device->name, code & 0xff);
  return velk_intern(text);
}

const char* velk_name_from_code(VelkWindow* win, int code) {
  // Special codes must be tested first: their high half is 0, so the device branch below would
  // give up on them.
  for (const SpecialName& s : SPECIAL_NAMES)
    if (s.code == code) return velk_intern(s.name);
  if (code < VELK_CODE_KEY || code >= VELK_CODE_KEY + VELK_SCAN_CODES) {
    // Characters (high half 0) have no name; device ids are never 0.
    int32_t id = int32_t(uint32_t(code) & 0xffff0000u);
    if (id == 0) return nullptr;
    for (VelkDevice* d = win ? win->devices : nullptr; d; d = d->next)
      if (d->id == id) return velk_button_name(d, code);
    return nullptr;
  }
  int scan = code - VELK_CODE_KEY;
  ensure_system_names();
  // The order is the system's name, then the first built-in row, then the scan code in
  // hexadecimal, so a key code yields a name unless memory runs out.
  if (system_names[scan] && *system_names[scan]) return system_names[scan];
  for (const NamedKey& k : BUILT_IN_KEYS)
    if (k.scan == scan) return velk_intern(k.name);
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", scan);
  return velk_intern(text);
}

int velk_code_from_name(VelkWindow* win, int* code, const char* name) {
  if (!name) return 0;
  name = velk_alias_lookup(name);
  // Keys are tried before devices, so a text that names a key is never taken as a device button.
  if (velk_key_from_name(code, name)) return 1;
  char device_name[64];
  int index;
  if (std::sscanf(name, "%63[^.].key[%d]", device_name, &index) != 2 &&
      std::sscanf(name, "%63s button %d", device_name, &index) != 2)
    return 0;
  // The limit of 255 matches velk_button_name, which keeps only the low byte of a code.
  if (index < 0 || index > 255) return 0;
  VelkDevice* device = velk_device_find(win, device_name);
  if (!device || index >= device->button_count) return 0;
  // Binding a button is what makes its device worth polling.
  device->poll = device->ops->enable_buttons(device);
  *code = device->id + index;
  return 1;
}

int velk_alias_add(const char* name, const char* value) {
  // Aliases are process-wide, so setting up input for another window comes through here with names
  // already present. The first value stays, and the repeat is logged. The comparison is exact,
  // including case.
  for (Alias* a = aliases; a; a = a->next) {
    if (std::strcmp(a->name, name) == 0) {
      velk_log("Second alias for '%s' ('%s') ignored\n", name, value);
      return 0;
    }
  }
  auto* entry = static_cast<Alias*>(std::malloc(sizeof(Alias)));
  char* name_copy = entry ? copy_text(name) : nullptr;
  char* value_copy = name_copy ? copy_text(value) : nullptr;
  // Each step runs only if the one before succeeded, so a null value_copy stands for a failure at
  // any of the three. Freeing the null pointers among them is harmless.
  if (!value_copy) {
    std::free(name_copy);
    std::free(entry);
    velk_log("Can't alias %s to %s -- out of memory\n", name, value);
    return 0;
  }
  *entry = {aliases, name_copy, value_copy};
  aliases = entry;
  return 1;
}

// Only one step is followed: a value that is itself an alias is not looked up again. A name
// without an alias comes back as the same pointer, so callers can pass every non-null name
// through.
const char* velk_alias_lookup(const char* name) {
  for (Alias* a = aliases; a; a = a->next)
    if (std::strcmp(a->name, name) == 0) return a->value;
  return name;
}
