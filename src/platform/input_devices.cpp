// Input devices of a window: ids, the list, polling, the "cursor" device, axis handles,
// and setting a window's input up and down.
#include "platform/host/host.h"
#include "platform/velk.h"
#include "util/util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Only the ids on this window's list count, so two windows may hold the same id.
bool id_in_use(VelkWindow* win, int32_t id) {
  for (VelkDevice* d = win->devices; d; d = d->next)
    if (d->id == id) return true;
  return false;
}

int cursor_enable(VelkDevice*) { return 1; }
int cursor_open(VelkDevice*) { return 1; }
void cursor_nothing(VelkDevice*) {}
// The host call reports both coordinates at once and one is returned. Axis values other than 0
// give y; velk_axis_open lets through only indexes below axis_count, which is 2 for this device.
int32_t cursor_read(VelkDevice* device, int axis) {
  int x, y;
  host_pointer_position(device->window->native, &x, &y);
  return axis == 0 ? x : y;
}
void cursor_destroy(VelkDevice* device) { delete device; }

constexpr VelkDeviceOps CURSOR_OPS = {cursor_enable, cursor_open, cursor_nothing, cursor_read, cursor_nothing,
                                      cursor_destroy};

// "Device.axis[N]" or "Device axis N".
bool parse_axis_name(const char* name, char device[64], int* index) {
  // A result of 2 means both the name and the number were read: "cursor.axis[1]" gives "cursor"
  // and 1. The width 63 leaves room for the terminator in the 64 bytes. A failed first pattern may
  // already have written to device; the second starts over it.
  return std::sscanf(name, "%63[^.].axis[%d]", device, index) == 2 ||
         std::sscanf(name, "%63s axis %d", device, index) == 2;
}

}  // namespace

// The id is hashed from the name, so a name gets the same id in each run unless it collides.
// "cursor" sums to 324 over even positions and 346 over odd ones; 324 + 256 * 346 = 88900, masked
// to 0x5b44, gives 0x5b440000. The low half stays 0 for the button index.
int32_t velk_device_make_id(VelkWindow* win, const char* name) {
  int s0 = 0, s1 = 0;
  for (int i = 0; name[i]; i++) (i % 2 ? s1 : s0) += static_cast<signed char>(name[i]);
  int32_t id = int32_t(((s0 + 256 * s1) & 0x7fff) << 16);
  for (int tries = 0; tries < 65535; tries++) {
    if (id != 0 && !id_in_use(win, id)) return id;
    // A taken id moves on by one in the high half. The sum is unsigned because 0x7fff0000 +
    // 0x10000 overflows a signed int; the mask turns it into 0, which the test above skips.
    id = int32_t((uint32_t(id) + 0x10000u) & 0x7fff0000u);
  }
  return 0;
}

void velk_device_add(VelkWindow* win, VelkDevice* device) {
  device->window = win;
  device->next = win->devices;
  win->devices = device;
}

VelkDevice* velk_device_find(VelkWindow* win, const char* name) {
  for (VelkDevice* d = win ? win->devices : nullptr; d; d = d->next)
    if (std::strcmp(d->name, name) == 0) return d;
  return nullptr;
}

// The poll flag stays 0 until velk_code_from_name binds one of the device's buttons, so unbound
// devices cost nothing here.
void velk_devices_poll(VelkDevice* first) {
  for (VelkDevice* d = first; d; d = d->next)
    if (d->poll) d->ops->poll(d);
}

void velk_devices_close(VelkWindow* win) {
  VelkDevice* d = win->devices;
  // The list is detached first, so a look-up made during the teardown finds no half-destroyed
  // device.
  win->devices = nullptr;
  while (d) {
    // The link is read before destroy, which frees the record holding it.
    VelkDevice* next = d->next;
    if (d->open_count > 0) {
      d->open_count = 0;
      d->ops->close(d);
    }
    d->ops->destroy(d);
    d = next;
  }
}

void cursor_device_add(VelkWindow* win) {
  // Value initialisation leaves button_count, poll and open_count at 0, so no button name can
  // resolve to this device.
  auto* device = new (std::nothrow) VelkDevice{};
  if (!device) return;
  device->name = velk_intern("cursor");
  if (!device->name) {
    delete device;
    return;
  }
  device->id = velk_device_make_id(win, device->name);
  device->axis_count = 2;
  device->ops = &CURSOR_OPS;
  velk_device_add(win, device);
  velk_alias_add("cursor-x", "cursor.axis[0]");
  velk_alias_add("cursor-y", "cursor.axis[1]");
}

VelkAxis* velk_axis_open(VelkWindow* win, const char* name) {
  if (!name) return nullptr;
  name = velk_alias_lookup(name);
  char device_name[64];
  int index;
  if (!parse_axis_name(name, device_name, &index) || index < 0) return nullptr;
  VelkDevice* device = velk_device_find(win, device_name);
  if (!device || index >= device->axis_count) return nullptr;
  // The handle is allocated before the device is opened, so running out of memory never leaves a
  // device open without a handle. The count rises only after a successful open.
  auto* axis = new (std::nothrow) VelkAxis{device, index};
  if (!axis) return nullptr;
  if (device->open_count == 0 && !device->ops->open(device)) {
    delete axis;
    return nullptr;
  }
  device->open_count++;
  return axis;
}

int velk_axis_read(const VelkAxis* axis) {
  if (!axis) return 0;
  return axis->device->ops->read_axis(axis->device, axis->index);
}

void velk_axis_close(VelkAxis* axis) {
  if (!axis) return;
  VelkDevice* device = axis->device;
  // Only the last handle closes the device.
  if (--device->open_count <= 0) {
    device->open_count = 0;
    device->ops->close(device);
  }
  delete axis;
}

const char* const* velk_axis_names(VelkWindow* win) {
  static const char* const none[] = {nullptr};
  return win && win->axis_names ? win->axis_names : none;
}

void velk_input_open(VelkWindow* win) {
  // The host names keys only once its video is up, so each window opening reads them.
  velk_key_names_build(nullptr);

  GrowArray names;
  grow_array_init(&names, sizeof(const char*));
  dinput_roll_call(win, &names);
  // The cursor's axes are reachable by name but are not added to the names list.
  cursor_device_add(win);
  // The list is kept null-ended and no longer than it is.
  int count = names.data ? names.count : 0;
  auto* list = static_cast<const char**>(std::malloc(sizeof(const char*) * size_t(count + 1)));
  // Without memory axis_names becomes null, and velk_axis_names then hands out its empty list.
  if (list) {
    if (count) std::memcpy(list, names.data, sizeof(const char*) * size_t(count));
    list[count] = nullptr;
  }
  win->axis_names = list;
  grow_array_free(&names);

  velk_alias_add("cursor-left", "Mouse Left");
  velk_alias_add("cursor-middle", "Mouse Middle");
  velk_alias_add("cursor-right", "Mouse Right");
}

void velk_input_close(VelkWindow* win) {
  // Only the array of pointers is freed; the names it points to are not. Clearing both fields
  // makes a second call harmless.
  std::free(win->axis_names);
  win->axis_names = nullptr;
  if (win->devices) {
    velk_log("Closing input devices\n");
    velk_devices_close(win);
  }
}
