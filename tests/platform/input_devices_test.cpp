// Devices on a window record without a native window: button codes and names, axis
// handles, ids, the "cursor" device and polled button events in the ring.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/velk.h"

namespace {

// A device kind that counts what is asked of it; its poll queues the scripted events.
struct FakeDevice : VelkDevice {
  int enables = 0, opens = 0, closes = 0, polls = 0;
  int open_result = 1;
  int32_t values[4] = {0, 0, 0, 0};
  struct Timed {
    int code, pressed, sec, usec;
  };
  std::vector<Timed> on_poll;
};

FakeDevice* fake(VelkDevice* d) { return static_cast<FakeDevice*>(d); }
std::vector<std::string> trail;  // closes and destroys, in order
int fake_enable(VelkDevice* d) { return ++fake(d)->enables, 1; }
int fake_open(VelkDevice* d) { return ++fake(d)->opens, fake(d)->open_result; }
void fake_close(VelkDevice* d) {
  fake(d)->closes++;
  trail.push_back(std::string("close ") + d->name);
}
int32_t fake_read(VelkDevice* d, int axis) { return fake(d)->values[axis]; }
void fake_poll(VelkDevice* d) {
  FakeDevice* f = fake(d);
  f->polls++;
  std::lock_guard lock(d->window->queue_mutex);
  for (auto& e : f->on_poll) velk_queue_insert(&d->window->queue, d->id + e.code, e.pressed, e.sec, e.usec);
  f->on_poll.clear();
}
void fake_destroy(VelkDevice* d) {
  trail.push_back(std::string("destroy ") + d->name);
  delete fake(d);
}
constexpr VelkDeviceOps FAKE_OPS = {fake_enable, fake_open, fake_close, fake_read, fake_poll, fake_destroy};

class InputDevices : public ::testing::Test {
 protected:
  void TearDown() override { velk_devices_close(&win); }

  FakeDevice* add(const char* name, int buttons = 8, int axes = 3) {
    auto* d = new FakeDevice{};
    d->name = velk_intern(name);
    d->id = velk_device_make_id(&win, d->name);
    d->button_count = buttons;
    d->axis_count = axes;
    d->ops = &FAKE_OPS;
    velk_device_add(&win, d);
    return d;
  }

  int code_of(const char* name) {
    int code = -1;
    return velk_code_from_name(&win, &code, name) ? code : -1;
  }

  VelkWindow win{};
};

TEST_F(InputDevices, ButtonNamesInBothFormsGiveOneCode) {
  FakeDevice* d = add("Pad");
  EXPECT_EQ(d->poll, 0);
  EXPECT_EQ(code_of("Pad.key[3]"), d->id + 3);
  EXPECT_EQ(d->enables, 1);
  EXPECT_EQ(d->poll, 1) << "binding a button turns polling on";
  EXPECT_EQ(code_of("Pad button 3"), d->id + 3);
  EXPECT_STREQ(velk_name_from_code(&win, d->id + 3), "Pad button 3");
  EXPECT_EQ(velk_name_from_code(&win, d->id + 3), velk_button_name(d, d->id + 3));
  EXPECT_EQ(code_of("Pad.key[0]"), d->id);

  struct Case {
    const char* name;
  } failing[] = {{"Pad.key[8]"}, {"Pad button 8"}, {"Pad.key[256]"}, {"Pad.key[-1]"}, {"Pad button -1"},
                 {"pad.key[1]"}, {"Other.key[1]"}, {"Pad.key[]"}, {"Pad button"}, {"Pad"}};
  for (auto& c : failing) EXPECT_EQ(code_of(c.name), -1) << c.name;

  // A device with more than 256 buttons still names only 0..255.
  FakeDevice* big = add("Big", 400);
  EXPECT_EQ(code_of("Big.key[255]"), big->id + 255);
  EXPECT_EQ(code_of("Big.key[256]"), -1);
  EXPECT_EQ(velk_name_from_code(&win, int(0x7ff00000)), nullptr) << "no device has that id";
}

TEST_F(InputDevices, AxisHandlesOpenAndCloseTheDeviceOnce) {
  FakeDevice* d = add("Wheel");
  d->values[1] = -1234;
  VelkAxis* a = velk_axis_open(&win, "Wheel.axis[1]");
  VelkAxis* b = velk_axis_open(&win, "Wheel axis 1");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(d->opens, 1);
  EXPECT_EQ(d->open_count, 2);
  EXPECT_EQ(velk_axis_read(a), -1234);
  EXPECT_EQ(velk_axis_read(b), -1234);
  velk_axis_close(a);
  EXPECT_EQ(d->closes, 0);
  velk_axis_close(b);
  EXPECT_EQ(d->closes, 1);
  EXPECT_EQ(d->open_count, 0);

  for (const char* bad : {"Wheel.axis[3]", "Wheel axis 3", "Wheel.axis[-1]", "Wheel", "wheel.axis[0]",
                          "Nothing.axis[0]", "Wheel.key[0]"})
    EXPECT_EQ(velk_axis_open(&win, bad), nullptr) << bad;
  EXPECT_EQ(d->opens, 1);
  EXPECT_EQ(velk_axis_read(nullptr), 0);
  velk_axis_close(nullptr);

  // A device that will not open gives no handle and stays closed.
  FakeDevice* shy = add("Shy");
  shy->open_result = 0;
  EXPECT_EQ(velk_axis_open(&win, "Shy.axis[0]"), nullptr);
  EXPECT_EQ(shy->open_count, 0);
  shy->open_result = 1;
  VelkAxis* c = velk_axis_open(&win, "Shy.axis[0]");
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(shy->opens, 2);
  velk_axis_close(c);
}

TEST_F(InputDevices, ClosingTheDevicesClosesOpenOnesAndDestroysAll) {
  add("Opened");
  add("Idle");
  VelkAxis* a = velk_axis_open(&win, "Opened.axis[0]");
  ASSERT_NE(a, nullptr);
  delete a;  // a handle left open: closing the devices closes its device
  trail.clear();
  velk_devices_close(&win);
  EXPECT_EQ(win.devices, nullptr);
  EXPECT_EQ(trail, (std::vector<std::string>{"destroy Idle", "close Opened", "destroy Opened"}));
  velk_devices_close(&win);
  EXPECT_EQ(trail.size(), 3u);
}

TEST_F(InputDevices, IdsFollowTheNameSumsAndAvoidCollisions) {
  struct Case {
    const char* name;
    int32_t id;
  };
  // s0 sums the even positions, s1 the odd ones, as signed bytes.
  const Case cases[] = {
      {"AB", int32_t(((65 + 256 * 66) & 0x7fff) << 16)},
      {"cursor", int32_t((((('c' + 'r' + 'o') + 256 * ('u' + 's' + 'r'))) & 0x7fff) << 16)},
      {"\xff", int32_t(((-1) & 0x7fff) << 16)},
      {"", 0x10000},  // 0 is no id
  };
  for (const Case& c : cases) EXPECT_EQ(velk_device_make_id(&win, c.name), c.id) << c.name;

  // Same sums, so the same first candidate: the second device moves one step up.
  FakeDevice* a = add("ABCD");
  FakeDevice* b = add("CBAD");
  EXPECT_EQ(b->id, a->id + 0x10000);
  FakeDevice* c = add("ADCB");
  EXPECT_EQ(c->id, a->id + 0x20000);
  for (VelkDevice* d = win.devices; d; d = d->next) EXPECT_EQ(d->id & 0x8000ffff, 0) << d->name;

  // Past 0x7fff0000 the candidates wrap round, skipping 0: s0 = 255, s1 = 127 gives
  // 0x7fff as the first candidate.
  const char top_name[] = {127, 100, 127, 27, 1, 0};
  ASSERT_EQ(velk_device_make_id(&win, top_name), int32_t(0x7fff0000));
  add("top")->id = 0x7fff0000;
  add("low")->id = 0x10000;
  EXPECT_EQ(velk_device_make_id(&win, top_name), 0x20000);
}

TEST_F(InputDevices, CursorDeviceHasTwoAxesAndItsAliases) {
  cursor_device_add(&win);
  VelkDevice* cursor = velk_device_find(&win, "cursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->axis_count, 2);
  EXPECT_EQ(cursor->button_count, 0);
  VelkWindow empty{};
  EXPECT_EQ(cursor->id, velk_device_make_id(&empty, "cursor"));
  EXPECT_STREQ(velk_alias_lookup("cursor-x"), "cursor.axis[0]");
  EXPECT_STREQ(velk_alias_lookup("cursor-y"), "cursor.axis[1]");

  VelkAxis* x = velk_axis_open(&win, "cursor-x");
  VelkAxis* y = velk_axis_open(&win, "cursor-y");
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(x->index, 0);
  EXPECT_EQ(y->index, 1);
  EXPECT_EQ(velk_axis_read(x), 0) << "no native window: no pointer";
  EXPECT_EQ(velk_axis_open(&win, "cursor.axis[2]"), nullptr);
  int code;
  EXPECT_EQ(velk_code_from_name(&win, &code, "cursor.key[0]"), 0);
  velk_axis_close(x);
  velk_axis_close(y);
}

TEST_F(InputDevices, PolledButtonEventsTakeTheirPlaceInTime) {
  FakeDevice* d = add("Stick");
  ASSERT_NE(code_of("Stick.key[2]"), -1);  // polling on
  velk_queue_insert(&win.queue, 0x101e, 1, 100, 20000);
  d->on_poll = {{2, 1, 100, 10000}, {2, 0, 100, 40000}};

  int code, pressed, sec, usec;
  // A queued event is taken without polling.
  ASSERT_EQ(velk_event_get_before(&win, &code, &pressed, 100, 30000), 1);
  EXPECT_EQ(code, 0x101e);
  EXPECT_EQ(d->polls, 0);
  velk_queue_insert(&win.queue, 0x101e, 0, 100, 20000);

  // Nothing due before 15 ms: the device is polled, and its older press comes first.
  ASSERT_EQ(velk_event_get_before(&win, &code, &pressed, 100, 15000), 1);
  EXPECT_EQ(d->polls, 1);
  EXPECT_EQ(code, d->id + 2);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(velk_event_get_before(&win, &code, &pressed, 100, 15000), 0) << "nothing else due yet";
  ASSERT_EQ(velk_event_get_timed(&win, &code, &pressed, &sec, &usec), 1);
  EXPECT_EQ(code, 0x101e);
  EXPECT_EQ(pressed, 0);
  ASSERT_EQ(velk_event_get_timed(&win, &code, &pressed, &sec, &usec), 1);
  EXPECT_EQ(code, d->id + 2);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(usec, 40000);
  EXPECT_EQ(velk_event_get(&win, &code, &pressed), 0);

  // A device whose buttons are not bound is never polled.
  FakeDevice* idle = add("Idle");
  idle->on_poll = {{0, 1, 1, 0}};
  EXPECT_EQ(velk_event_get(&win, &code, &pressed), 0);
  EXPECT_EQ(idle->polls, 0);
}

}  // namespace
