/*
 * Checks the heap sort, text interning, growing array, allocation and message ring declared in
 * util.h. The sort is fed random records and judged twice, by key order against std::sort and by
 * content as a permutation. The ring tests work on the global message_ring and frame_clock, so
 * their fixture resets both before each test. Time is moved by assigning frame_clock, never by
 * waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/util.h"

namespace {

// A record whose size is not a multiple of anything convenient: the key is its first
// byte pair, the rest identifies the record so a permutation can be checked.
template <int Size>
struct Record {
  unsigned char bytes[Size];
};

// The key is read high byte first and lies in 0..65535, so the subtraction cannot overflow an int.
// Records need at least two bytes.
template <int Size>
int compare_key(const void* a, const void* b) {
  auto ka = static_cast<const unsigned char*>(a);
  auto kb = static_cast<const unsigned char*>(b);
  return (ka[0] * 256 + ka[1]) - (kb[0] * 256 + kb[1]);
}

// A key_range of 0 gives every record the key 7 and avoids a modulo by zero. The largest range
// used, 65536, just fills the two key bytes. Fixed seeds make a failure repeatable.
template <int Size>
void check_sort(int count, int key_range, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Record<Size>> records(count);
  for (int i = 0; i < count; i++) {
    int key = key_range ? int(rng() % key_range) : 7;
    records[i].bytes[0] = key / 256;
    records[i].bytes[1] = key % 256;
    // The remaining bytes repeat the record's index, low byte first: index 1000 is stored as e8 03
    // 00. Records of 3 bytes have room for the low byte only, so some of them may be identical.
    for (int b = 2; b < Size; b++) records[i].bytes[b] = static_cast<unsigned char>(i >> (8 * ((b - 2) % 3)));
  }
  auto sorted = records;
  mem_heap_sort(sorted.data(), count, Size, compare_key<Size>);

  // Only keys are compared here, because a heap sort may put records with equal keys in any order.
  std::vector<int> expected_keys, got_keys;
  for (auto& r : records) expected_keys.push_back(r.bytes[0] * 256 + r.bytes[1]);
  for (auto& r : sorted) got_keys.push_back(r.bytes[0] * 256 + r.bytes[1]);
  std::sort(expected_keys.begin(), expected_keys.end());
  EXPECT_EQ(got_keys, expected_keys) << "size " << Size << " count " << count;

  // Sorting whole records as strings removes the order, leaving the same list only if none was
  // lost, doubled or torn. The explicit length matters because the bytes can be zero.
  auto as_strings = [](const std::vector<Record<Size>>& v) {
    std::vector<std::string> s;
    for (auto& r : v) s.emplace_back(reinterpret_cast<const char*>(r.bytes), Size);
    std::sort(s.begin(), s.end());
    return s;
  };
  EXPECT_EQ(as_strings(sorted), as_strings(records)) << "not a permutation";
}

TEST(HeapSort, MatchesStdSortAndPermutes) {
  for (int count : {0, 1, 2, 3, 16, 17, 100, 1001}) {
    check_sort<3>(count, 50, 1u + count);
    check_sort<7>(count, 1000, 2u + count);
    check_sort<13>(count, 65536, 3u + count);
  }
}

TEST(HeapSort, AllEqualKeysTerminateAsPermutation) {
  // With equal keys the order check proves nothing; the permutation check does the work.
  check_sort<5>(257, 0, 9);
}

TEST(HeapSort, EmptyAndSingleLeaveMemoryUnchanged) {
  unsigned char one[5] = {1, 2, 3, 4, 5};
  mem_heap_sort(one, 1, 5, compare_key<5>);
  EXPECT_EQ(0, std::memcmp(one, "\1\2\3\4\5", 5));
  mem_heap_sort(nullptr, 0, 5, compare_key<5>);
}

TEST(TextIntern, SameTextSamePointerCaseMatters) {
  // Two separate buffers with equal text, so matching pointers can only come from comparing
  // contents.
  std::string a = "rabbithill", b = "rabbithill";
  const char* pa = text_intern(a.c_str());
  EXPECT_NE(pa, a.c_str());
  EXPECT_EQ(pa, text_intern(b.c_str()));
  EXPECT_STREQ(pa, "rabbithill");
  const char* upper = text_intern("RabbitHill");
  EXPECT_NE(pa, upper);
  EXPECT_STREQ(upper, "RabbitHill");
  // Many texts force the table to grow past its first 16 entries.
  std::vector<const char*> many;
  // Each temporary string is gone after its statement, so the second loop also shows that the
  // table keeps its own copies.
  for (int i = 0; i < 100; i++) many.push_back(text_intern(("t" + std::to_string(i)).c_str()));
  for (int i = 0; i < 100; i++) EXPECT_EQ(many[i], text_intern(("t" + std::to_string(i)).c_str()));
  // Growing the table must not move texts already handed out, since callers hold on to the
  // pointers.
  EXPECT_EQ(pa, text_intern("rabbithill"));
}

TEST(GrowArray, DoublesAndZeroFillsNullElements) {
  GrowArray a{};
  grow_array_init(&a, 3);
  ASSERT_NE(a.data, nullptr);
  EXPECT_EQ(a.capacity, 16);
  // The capacity doubles at the 17th and 33rd append, 16 to 32 to 64. Element 5 is appended as
  // null and must become three zero bytes.
  for (int i = 0; i < 40; i++) {
    unsigned char e[3] = {static_cast<unsigned char>(i), 1, 2};
    ASSERT_EQ(1, velk_array_append(&a, i == 5 ? nullptr : e));
  }
  EXPECT_EQ(a.count, 40);
  EXPECT_EQ(a.capacity, 64);
  auto items = grow_array_items<unsigned char>(a);
  EXPECT_EQ(items[3 * 39], 39);
  EXPECT_EQ(items[3 * 5] | items[3 * 5 + 1] | items[3 * 5 + 2], 0);
  grow_array_free(&a);
  EXPECT_EQ(0, velk_array_append(&a, nullptr)) << "an unused array takes nothing";
}

TEST(MemAllocOrExit, ZeroBytesIsNotOutOfMemory) {
  // The C standard lets malloc(0) return null, which a plain null check would mistake for running
  // out of memory.
  void* p = mem_alloc_or_exit(0);
  EXPECT_NE(p, nullptr);
  free(p);
}

class MessageRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_clear();
    frame_clock = 100.0;
  }
};

TEST_F(MessageRingTest, LongTextIsCutAt127) {
  // A line holds 127 characters and a terminator, so 'e' at index 126 is the last one kept and 'Z'
  // the first one cut.
  std::string text(200, 'x');
  text[126] = 'e';
  text[127] = 'Z';
  msg_print(text.c_str());
  EXPECT_EQ(std::strlen(message_ring.lines[0]), 127u);
  EXPECT_EQ(message_ring.lines[0][126], 'e');
  EXPECT_EQ(message_ring.next, 1);
  EXPECT_STREQ(msg_line_back(1), message_ring.lines[0]);
}

TEST_F(MessageRingTest, TrailingNewlineIsKeptAsCharacter) {
  msg_print("Disconnecting\n");
  EXPECT_STREQ(message_ring.lines[0], "Disconnecting\n");
}

TEST_F(MessageRingTest, WrapsAfterThousandLines) {
  for (int i = 0; i < 1000; i++) msg_print(("m" + std::to_string(i)).c_str());
  EXPECT_EQ(message_ring.next, 0);
  EXPECT_STREQ(message_ring.lines[0], "m0");
  msg_print("m1000");
  EXPECT_STREQ(message_ring.lines[0], "m1000");
  EXPECT_EQ(message_ring.next, 1);
  // With next at 1, two lines back crosses the start of the ring to slot 999.
  EXPECT_STREQ(msg_line_back(2), "m999");
}

// The fresh count stops at 5 even after six prints. The oldest line goes once more than 2 seconds
// have passed, and later ones take about 5 more each: still 5 at +2.0, 4 at +2.01, still 4 at
// +7.0, 3 at +7.02. The steps must run in time order, as each builds on the state left by the one
// before.
TEST_F(MessageRingTest, FreshLinesExpireTwoThenFiveSeconds) {
  for (int i = 0; i < 6; i++) EXPECT_EQ(msg_print("hi"), i < 5 ? i + 1 : 5);
  const double last = frame_clock;
  struct {
    double at;
    int fresh;
  } timeline[] = {{last + 1.0, 5}, {last + 2.0, 5}, {last + 2.01, 4}, {last + 7.0, 4},
                  {last + 7.02, 3}, {last + 12.03, 2}, {last + 17.04, 1}, {last + 22.05, 0},
                  {last + 40.0, 0}};
  for (auto& step : timeline) {
    frame_clock = step.at;
    msg_expire();
    EXPECT_EQ(message_ring.fresh, step.fresh) << "at +" << step.at - last << " s";
  }
}

}  // namespace
