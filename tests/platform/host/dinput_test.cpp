// The roll call over SDL virtual joysticks, on a window record without a native window
// (joysticks need no display): names, counts, axis names, aliases, axis values and
// button events. (The host layer's tests may speak SDL.)
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/velk.h"
#include "support/log_capture.h"
#include "util/util.h"

namespace {

struct Stick {
  const char* product;
  int axes, buttons, hats;
};

// Holds one window record and the test's own handles to the virtual sticks. A test calls attach
// first, then runs the roll call or opens input, and afterwards moves the sticks through handles
// to see what the devices report.
class RollCall : public ::testing::Test {
 protected:
  void SetUp() override {
    log_capture_start();
    ASSERT_TRUE(host_joysticks_start()) << host_error();
  }
  void TearDown() override {
    // The window's devices are closed while the sticks still exist. After that the test's handles
    // go, and the virtual sticks are detached last.
    velk_input_close(&win);
    for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
    // Detaches from the highest index down, so the remaining indices do not shift, and stops at
    // the first joystick that is not virtual. Without this the sticks would still be there for the
    // next test, and its attach would refuse to run.
    while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(SDL_NumJoysticks() - 1))
      SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
  }

  // Attaches the sticks and keeps a handle of each to move it.
  bool attach(const std::vector<Stick>& sticks) {
    // The tests expect their sticks to be Joystick1, Joystick2 and so on, which holds only if none
    // was there before. False makes the caller skip.
    if (SDL_NumJoysticks() != 0) return false;  // real joysticks would come first
    for (const Stick& s : sticks) {
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_WHEEL;
      desc.naxes = Uint16(s.axes);
      desc.nbuttons = Uint16(s.buttons);
      desc.nhats = Uint16(s.hats);
      desc.name = s.product;
      int index = SDL_JoystickAttachVirtualEx(&desc);
      EXPECT_GE(index, 0) << SDL_GetError();
      // SDL sets virtual axes and buttons through an open joystick, not an index, so a handle is
      // kept for each stick, in the order of the sticks list.
      handles.push_back(SDL_JoystickOpen(index));
    }
    return true;
  }

  // Runs the roll call into a temporary array and copies the axis names into strings before the
  // array is freed. The return value goes to result, where the test can check it.
  std::vector<std::string> roll_call() {
    GrowArray names;
    grow_array_init(&names, sizeof(const char*));
    result = dinput_roll_call(&win, &names);
    std::vector<std::string> out;
    for (int i = 0; i < names.count; i++) out.push_back(grow_array_items<const char*>(names)[i]);
    grow_array_free(&names);
    return out;
  }

  VelkWindow win{};
  std::vector<SDL_Joystick*> handles;
  int result = -1;
};

TEST_F(RollCall, SticksAreNumberedInTheOrderFoundAndAliased) {
  // The pad's single hat must add neither an axis nor a key: the log below still reports 2 axes
  // and 2 keys for it.
  if (!attach({{"Test Wheel", 3, 4, 0}, {"Test Pad", 2, 2, 1}})) GTEST_SKIP() << "real joysticks attached";
  size_t mark = log_mark();
  std::vector<std::string> axes = roll_call();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(axes, (std::vector<std::string>{"Joystick1 axis 0", "Joystick1 axis 1", "Joystick1 axis 2",
                                            "Joystick2 axis 0", "Joystick2 axis 1"}));
  std::string log = log_since(mark);
  EXPECT_TRUE(log_has_in_order(log, {"DirectInput roll call...\n", "Joystick 1 (Test Wheel)\n", "3 axes, 4 keys\n",
                                     "axis 0 is absolute\n", "axis 2 is absolute\n",
                                     "Adding axis \"Joystick1 axis 0\"\n", "Joystick 2 (Test Pad)\n",
                                     "2 axes, 2 keys\n", "End of DirectInput roll call\n"}));

  VelkDevice* one = velk_device_find(&win, "Joystick1");
  VelkDevice* two = velk_device_find(&win, "Joystick2");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->axis_count, 3);
  EXPECT_EQ(one->button_count, 4);
  EXPECT_EQ(two->button_count, 2);
  EXPECT_NE(one->id, two->id);
  // Devices are put at the front of the list, so the stick found last is its head.
  EXPECT_EQ(win.devices, two) << "newest first";

  // The mouse aliases are set although this roll call creates no Mouse device. An alias only maps
  // one text to another, and whether the target exists shows up later, when a code is asked for.
  const char* aliases[][2] = {
      {"mouse-x", "Mouse.axis[0]"},          {"mouse-y", "Mouse.axis[1]"},
      {"mouse-left", "Mouse.key[0]"},        {"mouse-right", "Mouse.key[1]"},
      {"mouse-middle", "Mouse.key[2]"},      {"joystick-a-x", "Joystick1.axis[0]"},
      {"joystick-a-y", "Joystick1.axis[1]"}, {"joystick-a-1", "Joystick1.key[0]"},
      {"joystick-a-2", "Joystick1.key[1]"},  {"joystick-b-x", "Joystick2.axis[0]"},
      {"joystick-b-y", "Joystick2.axis[1]"}, {"joystick-b-1", "Joystick2.key[0]"},
      {"joystick-b-2", "Joystick2.key[1]"},
  };
  for (auto& a : aliases) EXPECT_STREQ(velk_alias_lookup(a[0]), a[1]);

  // The aliases resolve through the devices.
  int code;
  // A button's code is its device's id plus the button index: joystick-a-2 stands for
  // Joystick1.key[1], hence id + 1.
  ASSERT_EQ(velk_code_from_name(&win, &code, "joystick-a-2"), 1);
  EXPECT_EQ(code, one->id + 1);
  EXPECT_STREQ(velk_name_from_code(&win, code), "Joystick1 button 1");
  ASSERT_EQ(velk_code_from_name(&win, &code, "joystick-b-1"), 1);
  EXPECT_EQ(code, two->id);
  EXPECT_EQ(velk_code_from_name(&win, &code, "mouse-left"), 0) << "no Mouse device with sticks only";
  // Four buttons have the indices 0 to 3, so key[4] is refused.
  EXPECT_EQ(velk_code_from_name(&win, &code, "Joystick1.key[4]"), 0);

  // An axis can be opened by alias or by its full name, and both lead to the same device here.
  VelkAxis* steer = velk_axis_open(&win, "joystick-a-x");
  VelkAxis* pedal = velk_axis_open(&win, "Joystick1 axis 2");
  ASSERT_NE(steer, nullptr);
  ASSERT_NE(pedal, nullptr);
  // The wheel has axes 0 to 2, so index 3 gives null.
  EXPECT_EQ(velk_axis_open(&win, "Joystick1.axis[3]"), nullptr);
  struct Case {
    Sint16 value;
    int read;
  };
  // Full deflection is 0x7fff either way.
  const Case cases[] = {{12000, 12000}, {-32768, -32767}, {32767, 32767}, {0, 0}, {-5, -5}};
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualAxis(handles[0], 0, c.value);
    // Axis 2 gets minus half of axis 0's value, so reading the wrong axis shows: 12000 gives
    // -6000, and -32768 gives 16384. The negation is done in int, where -32768 does not overflow.
    SDL_JoystickSetVirtualAxis(handles[0], 2, Sint16(-c.value / 2));
    EXPECT_EQ(velk_axis_read(steer), c.read) << c.value;
    // Reading does not use the value up. A second read without movement returns the same number,
    // unlike a relative axis that reports motion.
    EXPECT_EQ(velk_axis_read(steer), c.read) << "absolute: the value stays";
    EXPECT_EQ(velk_axis_read(pedal), -c.value / 2);
  }
  velk_axis_close(steer);
  velk_axis_close(pedal);
}

TEST_F(RollCall, BoundButtonsArePolledIntoTheRing) {
  if (!attach({{"Test Wheel", 2, 4, 0}})) GTEST_SKIP() << "real joysticks attached";
  roll_call();
  VelkDevice* stick = velk_device_find(&win, "Joystick1");
  ASSERT_NE(stick, nullptr);
  int code, pressed, sec, usec;
  // The button goes down before anything asks for its code, to show that an unbound stick is not
  // polled and that the press is not lost either.
  SDL_JoystickSetVirtualButton(handles[0], 3, SDL_PRESSED);
  EXPECT_EQ(velk_event_get(&win, &code, &pressed), 0) << "nothing bound: no polling";

  // Looking up a button's code is what binds it: the lookup switches polling on for the whole
  // device.
  ASSERT_EQ(velk_code_from_name(&win, &code, "Joystick1 button 3"), 1);
  EXPECT_EQ(stick->poll, 1);
  int before_sec, before_usec;
  // Read before the polling call, so the event's stamp cannot be earlier if it is taken at poll
  // time.
  velk_time(&before_sec, &before_usec);
  ASSERT_EQ(velk_event_get_timed(&win, &code, &pressed, &sec, &usec), 1) << "held before binding: a press";
  EXPECT_EQ(code, stick->id + 3);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(velk_time_not_later(before_sec, before_usec, sec, usec)) << "stamped when polled";
  EXPECT_EQ(velk_event_get(&win, &code, &pressed), 0) << "held still: no change";

  // Both changes happen between two polls, so they are found together and come out by button
  // index, not in the order they were made: button 0 pressed, then button 3 released. Button 0 is
  // reported although only button 3 was looked up, because polling covers the device.
  SDL_JoystickSetVirtualButton(handles[0], 3, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(handles[0], 0, SDL_PRESSED);
  std::vector<std::pair<int, int>> got;
  while (velk_event_get(&win, &code, &pressed)) got.push_back({code - stick->id, pressed});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {3, 0}}));

  size_t mark = log_mark();
  // Closing input also empties the device list. TearDown calls it again on the same window, so a
  // second call must be harmless.
  velk_input_close(&win);
  EXPECT_TRUE(log_has_in_order(log_since(mark), {"Closing input devices\n", "Killing Joystick1\n"}));
  EXPECT_EQ(win.devices, nullptr);
}

TEST_F(RollCall, DevicesWithoutInputsAreIgnoredAndHugeOnesCut) {
  if (!attach({{"Hat Only", 0, 0, 1}, {"Cockpit", 120, 600, 0}})) GTEST_SKIP() << "real joysticks attached";
  size_t mark = log_mark();
  std::vector<std::string> axes = roll_call();
  std::string log = log_since(mark);
  EXPECT_TRUE(log_has_in_order(log, {"Joystick 1 (Hat Only)\n", "Ignoring Dunsel device\n", "Joystick 2 (Cockpit)\n",
                                     "120 axes, 600 keys\n", "Wow! This thing has a lot of axes!\n",
                                     "Wow! This thing has a lot of buttons!\n"}));
  // The ignored stick still uses up its number: no Joystick1 exists and the next stick stays
  // Joystick2.
  EXPECT_EQ(velk_device_find(&win, "Joystick1"), nullptr);
  VelkDevice* big = velk_device_find(&win, "Joystick2");
  ASSERT_NE(big, nullptr);
  // Counts are cut to 100 axes and 500 buttons while the log reports the real 120 and 600. The
  // last axis name is therefore number 99.
  EXPECT_EQ(big->axis_count, 100);
  EXPECT_EQ(big->button_count, 500);
  EXPECT_EQ(axes.size(), 100u);
  EXPECT_EQ(axes.back(), "Joystick2 axis 99");
}

TEST_F(RollCall, InputOpeningAddsTheCursorAndTheAxisList) {
  if (!attach({{"Test Wheel", 2, 1, 0}})) GTEST_SKIP() << "real joysticks attached";
  velk_input_open(&win);
  ASSERT_NE(velk_device_find(&win, "Joystick1"), nullptr);
  ASSERT_NE(velk_device_find(&win, "cursor"), nullptr);
  // This compares pointers, not text. It works because device names are interned, so equal names
  // share one address.
  EXPECT_EQ(win.devices->name, velk_intern("cursor")) << "the cursor comes after the roll call";
  std::vector<std::string> names;
  // The name list ends with a null pointer.
  for (const char* const* n = velk_axis_names(&win); *n; n++) names.push_back(*n);
  EXPECT_EQ(names, (std::vector<std::string>{"Joystick1 axis 0", "Joystick1 axis 1"})) << "the cursor adds none";
  EXPECT_STREQ(velk_alias_lookup("cursor-left"), "Mouse Left");
  EXPECT_STREQ(velk_alias_lookup("cursor-right"), "Mouse Right");
  EXPECT_STREQ(velk_alias_lookup("cursor-middle"), "Mouse Middle");
}

TEST(DinputNames, BlanksAndDotsGoAndDuplicatesAreNumbered) {
  VelkWindow win{};
  EXPECT_STREQ(dinput_device_name(&win, "Joy stick.1"), "Joystick1");
  auto* first = new VelkDevice{};
  // A name is checked against the devices already on the window, so each one must be added before
  // the next name is asked for. Otherwise the second would come out as Joystick1 again instead of
  // Joystick1#2.
  first->name = dinput_device_name(&win, "Joystick 1");
  velk_device_add(&win, first);
  const char* second_name = dinput_device_name(&win, "Joystick 1");
  EXPECT_STREQ(second_name, "Joystick1#2");
  auto* second = new VelkDevice{};
  second->name = second_name;
  velk_device_add(&win, second);
  EXPECT_STREQ(dinput_device_name(&win, "Joystick 1"), "Joystick1#3");
  EXPECT_NE(velk_device_make_id(&win, first->name), 0);
  // Created here with new and never handed to velk_devices_close, so the test frees them itself.
  delete first;
  delete second;
}

// The options are read once per process: these cases run in a child of their own.
template <typename F>
void with_options(const char* options, F body) {
  // The threadsafe style runs the test binary afresh for the child, so options already read by an
  // earlier test in this process do not carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The variable is set before the body makes its first call into the platform code. The body
  // returns a bool instead of using EXPECT macros because a failed expectation in the child would
  // not reach the parent; the exit code carries the result, 0 for true and 3 for false.
  EXPECT_EXIT(
      {
        setenv("VELK_OPTIONS", options, 1);
        std::exit(body() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DinputOptions, DisabledGivesNoDevicesAndNoAliases) {
  with_options("[dinput:no]", [] {
    log_capture_start();
    size_t mark = log_mark();
    VelkWindow win{};
    velk_input_open(&win);
    bool ok = log_since(mark).find("DirectInput disabled\n") != std::string::npos &&
              log_since(mark).find("roll call") == std::string::npos;
    // An alias that was never set comes back as the name that was asked for, which is how its
    // absence is seen here.
    ok = ok && std::string(velk_alias_lookup("joystick-a-x")) == "joystick-a-x" &&
         std::string(velk_alias_lookup("mouse-left")) == "mouse-left";
    ok = ok && velk_axis_names(&win)[0] == nullptr && win.devices && !win.devices->next;  // the cursor only
    velk_input_close(&win);
    return ok;
  });
}

TEST(DinputOptions, KeyboardAndMouseStandForAllWhenAskedFor) {
  with_options("[dinputsticksonly:no]", [] {
    log_capture_start();
    size_t mark = log_mark();
    VelkWindow win{};
    GrowArray names;
    grow_array_init(&names, sizeof(const char*));
    bool ok = dinput_roll_call(&win, &names) == 1 && names.count == 0;  // the mouse's axes are relative
    VelkDevice* mouse = velk_device_find(&win, "Mouse");
    VelkDevice* keyboard = velk_device_find(&win, "Keyboard");
    // The null checks come first, so a missing device ends the chain before its counts are read.
    // The same applies to the later use of mouse.
    ok = ok && mouse && keyboard && mouse->axis_count == 3 && mouse->button_count == 3 &&
         keyboard->axis_count == 0 && keyboard->button_count == 256;
    ok = ok && log_has_in_order(log_since(mark), {"Mouse (System mouse)\n", "axis 0 is relative\n",
                                                  "Keyboard (System keyboard)\n", "0 axes, 256 keys\n"});
    int code = 0;
    // The alias mouse-right stands for Mouse.key[1], so the code is the mouse's id + 1.
    ok = ok && velk_code_from_name(&win, &code, "mouse-right") == 1 && mouse && code == mouse->id + 1;
    VelkAxis* x = velk_axis_open(&win, "mouse-x");
    ok = ok && x && velk_axis_read(x) == 0;  // no motion without a display
    velk_axis_close(x);
    grow_array_free(&names);
    velk_devices_close(&win);
    return ok;
  });
}

}  // namespace
