// The roll call of the system's input devices at window opening, and the device kind
// that reads them: joysticks through the host's joystick support, and (when asked for)
// all keyboards as one "Keyboard" and all mice as one "Mouse". Devices are read by state
// when polled; a changed button enters the ring stamped with the time of the poll.
#include "platform/host/host.h"
#include "platform/velk.h"
#include "util/util.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int MAX_AXES = 100;
constexpr int MAX_BUTTONS = 500;
// A button's code is the device id + its index in the low 8 bits: beyond that the code
// would read back as another button's.
constexpr int CODED_BUTTONS = 256;
constexpr int32_t AXIS_LIMIT = 0x7fff;

enum DinputKind { KIND_STICK, KIND_KEYBOARD, KIND_MOUSE };

struct DinputDevice : VelkDevice {
  DinputKind kind;
  HostJoystick* stick;
  int relative;  // all axes report motion since the last read
  int acquired;
  int32_t* axes;
  uint8_t* buttons;  // 0x80 held, 0 released
  int time_adjust;   // milliseconds
};

DinputDevice* as_dinput(VelkDevice* d) { return static_cast<DinputDevice*>(d); }

void acquire(DinputDevice* d) { d->acquired = 1; }

void note_button(DinputDevice* d, int index, uint8_t state) {
  if (state == d->buttons[index]) return;
  d->buttons[index] = state;
  if (index >= CODED_BUTTONS) return;
  VelkWindow* win = d->window;
  std::lock_guard lock(win->queue_mutex);
  velk_queue_push_now(&win->queue, d->id + index, state != 0);
}

void poll_device(DinputDevice* d) {
  if (!d->acquired) acquire(d);
  switch (d->kind) {
    case KIND_STICK:
      host_joysticks_update();
      for (int i = 0; i < d->axis_count; i++) {
        int v = host_joystick_axis(d->stick, i);
        d->axes[i] = v < -AXIS_LIMIT ? -AXIS_LIMIT : v > AXIS_LIMIT ? AXIS_LIMIT : v;
      }
      for (int i = 0; i < d->button_count; i++) note_button(d, i, host_joystick_button(d->stick, i) ? 0x80 : 0);
      break;
    case KIND_KEYBOARD: {
      uint8_t keys[256];
      host_keyboard_state(keys);
      for (int i = 0; i < d->button_count; i++) note_button(d, i, keys[i]);
      break;
    }
    case KIND_MOUSE: {
      int motion[3];
      uint8_t held[3];
      host_mouse_state(&motion[0], &motion[1], &motion[2], held);
      for (int i = 0; i < d->axis_count; i++) d->axes[i] += motion[i];
      for (int i = 0; i < d->button_count; i++) note_button(d, i, held[i]);
      break;
    }
  }
}

int op_enable_buttons(VelkDevice* d) {
  acquire(as_dinput(d));
  return 1;
}
int op_open(VelkDevice* d) {
  acquire(as_dinput(d));
  return 1;
}
void op_close(VelkDevice* d) {
  if (!d->poll) as_dinput(d)->acquired = 0;
}
int32_t op_read_axis(VelkDevice* device, int axis) {
  DinputDevice* d = as_dinput(device);
  poll_device(d);
  int32_t v = d->axes[axis];
  if (d->relative) d->axes[axis] = 0;
  return v;
}
void op_poll(VelkDevice* d) { poll_device(as_dinput(d)); }

void free_device(DinputDevice* d) {
  std::free(d->axes);
  std::free(d->buttons);
  host_joystick_close(d->stick);
  delete d;
}

void op_destroy(VelkDevice* device) {
  DinputDevice* d = as_dinput(device);
  velk_log("Killing %s\n", d->name);
  if (d->time_adjust > 0) velk_log("Timestamp adjustment was %d\n", d->time_adjust);
  free_device(d);
}

constexpr VelkDeviceOps DINPUT_OPS = {op_enable_buttons, op_open, op_close, op_read_axis, op_poll, op_destroy};

// Makes one device of the roll call and puts it on the window's list; failures are
// logged and the device dropped.
void device_create(VelkWindow* win, GrowArray* axis_names, const char* instance, const char* product,
                   DinputKind kind, int stick_index) {
  velk_log("%s (%s)\n", instance, product);
  auto* d = new (std::nothrow) DinputDevice{};
  if (!d) {
    velk_log("Out of memory\n");
    return;
  }
  d->ops = &DINPUT_OPS;
  d->kind = kind;
  d->name = dinput_device_name(win, instance);
  if (!d->name) {
    velk_log("Out of memory\n");
    free_device(d);
    return;
  }
  d->id = velk_device_make_id(win, d->name);

  int axes = 0, buttons = 0;
  switch (kind) {
    case KIND_STICK:
      d->stick = host_joystick_open(stick_index);
      if (!d->stick) {
        velk_log("Can't create \"%s\"\n", d->name);
        free_device(d);
        return;
      }
      axes = host_joystick_axis_count(d->stick);
      buttons = host_joystick_button_count(d->stick);
      break;
    case KIND_KEYBOARD:
      buttons = 256;
      break;
    case KIND_MOUSE:
      axes = 3;  // x, y, wheel
      buttons = 3;
      break;
  }
  if (axes < 0 || buttons < 0) {
    velk_log("Can't get device caps\n");
    free_device(d);
    return;
  }
  if (axes == 0 && buttons == 0) {
    velk_log("Ignoring Dunsel device\n");
    free_device(d);
    return;
  }
  velk_log("%d axes, %d keys\n", axes, buttons);
  if (axes > MAX_AXES) {
    velk_log("Wow! This thing has a lot of axes!\nThe first ignored axis is called \"Axis %d\"\n", MAX_AXES);
    axes = MAX_AXES;
  }
  if (buttons > MAX_BUTTONS) {
    velk_log("Wow! This thing has a lot of buttons!\nThe first ignored button is called \"Button %d\"\n",
             MAX_BUTTONS);
    buttons = MAX_BUTTONS;
  }
  d->axis_count = axes;
  d->button_count = buttons;
  d->relative = kind == KIND_MOUSE;
  for (int i = 0; i < axes; i++) velk_log("axis %d is %s\n", i, d->relative ? "relative" : "absolute");

  d->axes = static_cast<int32_t*>(std::calloc(size_t(axes) + 1, sizeof(int32_t)));
  d->buttons = static_cast<uint8_t*>(std::calloc(size_t(buttons) + 1, 1));
  if (!d->axes || !d->buttons) {
    velk_log("Out of memory\n");
    free_device(d);
    return;
  }
  if (!d->relative) {
    for (int i = 0; i < axes; i++) {
      char name[260];
      std::snprintf(name, sizeof name, "%.200s axis %d", d->name, i);
      velk_log("Adding axis \"%s\"\n", name);
      const char* stored = velk_intern(name);
      if (stored && axis_names) velk_array_append(axis_names, &stored);
    }
  }
  velk_device_add(win, d);
}

}  // namespace

const char* dinput_device_name(VelkWindow* win, const char* instance_name) {
  std::string base;
  for (const char* p = instance_name; *p; p++)
    if (*p != '.' && !std::isspace(static_cast<unsigned char>(*p))) base += *p;
  std::string name = base;
  for (int n = 2; velk_device_find(win, name.c_str()); n++) name = base + "#" + std::to_string(n);
  return velk_intern(name.c_str());
}

int dinput_roll_call(VelkWindow* win, GrowArray* axis_names) {
  if (!velk_option_bool("dinput", 1)) {
    velk_log("DirectInput disabled\n");
    return 0;
  }
  if (!host_joysticks_start()) {
    velk_log("Can't open direct input library\n");
    velk_log("%s\n", host_error());
    return 0;
  }
  velk_log("DirectInput roll call...\n");
  if (!velk_option_bool("dinputsticksonly", 1)) {
    // The system lists keyboards and mice only as one of each.
    device_create(win, axis_names, "Mouse", "System mouse", KIND_MOUSE, 0);
    device_create(win, axis_names, "Keyboard", "System keyboard", KIND_KEYBOARD, 0);
  }
  int sticks = host_joystick_count();
  for (int i = 0; i < sticks; i++) {
    // Numbered in the order found, so "Joystick 1" becomes the device "Joystick1" that
    // the joystick-a aliases name.
    char instance[32];
    std::snprintf(instance, sizeof instance, "Joystick %d", i + 1);
    device_create(win, axis_names, instance, host_joystick_product(i), KIND_STICK, i);
  }
  velk_log("End of DirectInput roll call\n");

  static const char* const ALIASES[][2] = {
      {"mouse-x", "Mouse.axis[0]"},          {"mouse-y", "Mouse.axis[1]"},
      {"mouse-left", "Mouse.key[0]"},        {"mouse-right", "Mouse.key[1]"},
      {"mouse-middle", "Mouse.key[2]"},      {"joystick-a-x", "Joystick1.axis[0]"},
      {"joystick-a-y", "Joystick1.axis[1]"}, {"joystick-a-1", "Joystick1.key[0]"},
      {"joystick-a-2", "Joystick1.key[1]"},  {"joystick-b-x", "Joystick2.axis[0]"},
      {"joystick-b-y", "Joystick2.axis[1]"}, {"joystick-b-1", "Joystick2.key[0]"},
      {"joystick-b-2", "Joystick2.key[1]"},
  };
  for (const auto& a : ALIASES) velk_alias_add(a[0], a[1]);
  return 1;
}
