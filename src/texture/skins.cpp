// The skin lists of the setup menus: "default" and every "<prefix><skin>.png" of the data.
#include <cstring>
#include <string_view>
#include <string>

#include "fs/fs.h"
#include "texture/texture.h"

namespace {

// Rebuilds two parallel lists in which entry i of one belongs to entry i of the other: a path and
// the skin name shown for it. fs_list_skins hands the names from fs_list_names to
// fs_list_skins_from, which empties both lists first. "default" then takes the first place with a
// null path, and the data files that pass the filters follow in their given order.
void reset_list(GrowArray* list) {
  if (!list->data) grow_array_init(list, sizeof(const char*));
  list->count = 0;
}

}  // namespace

void fs_list_skins_from(GrowArray* paths, GrowArray* names, const char* prefix, const char* const* data_names) {
  reset_list(paths);
  reset_list(names);
  const char* none = nullptr;
  const char* default_name = text_intern("default");
  velk_array_append(paths, &none);
  velk_array_append(names, &default_name);
  const size_t prefix_length = std::strlen(prefix);
  for (const char* const* p = data_names; p && *p; p++) {
    const char* name = *p;
    const std::string_view file(name);
    if (!file.ends_with(".png") || file.ends_with("_norm.png") || file.ends_with("_spec.png"))
      continue;
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    const size_t base_length = std::strlen(base);
    // The length test keeps the unsigned subtraction below from wrapping. With prefix "rider_",
    // "data/rider_red.png" has a 13-character base, so 13 - 6 - 4 leaves "red".
    if (base_length < prefix_length + 4 || std::strncmp(base, prefix, prefix_length) != 0) continue;
    const char* path = text_intern(std::string("@").append(name).c_str());
    const std::string skin(base + prefix_length, base_length - prefix_length - 4);
    const char* skin_name = text_intern(skin.c_str());
    // The two lists stay parallel: an entry goes into both or neither.
    if (!velk_array_append(paths, &path)) break;
    if (!velk_array_append(names, &skin_name)) {
      paths->count--;
      break;
    }
  }
}

void fs_list_skins(GrowArray* paths, GrowArray* names, const char* prefix) {
  fs_list_skins_from(paths, names, prefix, fs_list_names());
}
