// The "timing_gates" file: reading, normalising, the keep rule and the round trip.
#include <cmath>
#include <string>
#include <vector>

#include "fs/fs_fixture.h"
#include "support/message_watch.h"
#include "track/track.h"

namespace {

// Every loaded value lives in globals, so the fixture releases them after each test; otherwise one
// test's gates would still be there in the next.
class Gates : public DataFolders {
 protected:
  void TearDown() override {
    gates_free();
    start_gate_count = 0;
    DataFolders::TearDown();
  }
  void load(const std::string& text) {
    put_installed("gt/timing_gates", text);
    gates_load("@gt/timing_gates");
  }
  // The first lap's entries come first in lap_plan and the normal lap's follow directly. Returning
  // a copy lets a test compare the plan with one read by a later gates_load.
  static std::vector<int> plan() { return std::vector<int>(lap_plan, lap_plan + first_lap_count + normal_lap_count); }
};

// Checkpoint k differs from the others only in its x, which is 10 * k, so a test can tell from the
// value which entry it is looking at.
std::string checkpoints_text(int n) {
  std::string out = "checkpoints:\n";
  for (int k = 0; k < n; k++) out += "20 [" + std::to_string(k * 10) + " 1 2] [0 0 5]\n";
  return out;
}

TEST_F(Gates, StartSlotsAndAngles) {
  load("startinggate:\n[1 0 2] 4\n[3 0.5 4] -3.14159265358979\n [ 5 0 6 ] 0.5\n[7 0 8]\nx\n");
  ASSERT_EQ(start_gate_count, 3);  // the fourth line lacks its angle
  // An angle above pi is brought back by a full turn: 4 - 6.28319 = -2.28319. The next gate shows
  // that -pi itself stays negative.
  EXPECT_NEAR(start_gates[0].angle, 4 - 2 * M_PI, 1e-5);
  EXPECT_FLOAT_EQ(start_gates[1].angle, -static_cast<float>(M_PI));
  EXPECT_FLOAT_EQ(start_gates[1].position[1], 0.5f);
  EXPECT_FLOAT_EQ(start_gates[2].position[2], 6);
  // The text has no statue value, so -1 is what the reader fills in.
  EXPECT_EQ(start_gates[2].statue, -1);
  EXPECT_EQ(checkpoint_count, 0);
}

TEST_F(Gates, EntriesAreNormalisedAndSectionsCounted) {
  load(checkpoints_text(5) + "firstlap:\n7 100002 100009 -3\nnormallap:\n0 1 100002 3\n");
  ASSERT_EQ(checkpoint_count, 5);
  // With 5 checkpoints the plain indices are limited to 0..4 and the ones based on 100000 to at
  // most 100004. So 7 becomes 4, 100009 becomes 100004 and -3 becomes 0, while 100002 is already
  // in range.
  EXPECT_EQ(plan(), (std::vector<int>{4, 100002, 100004, 0, 0, 1, 100002, 3}));
  EXPECT_EQ(first_lap_count, 4);
  EXPECT_EQ(normal_lap_count, 4);
  // Only entries below 100000 count as sections: 4 and 0 in the first lap, then 0, 1 and 3 in the
  // normal lap.
  EXPECT_EQ(first_lap_sections, 2);
  EXPECT_EQ(normal_lap_sections, 3);
  ASSERT_NE(line_store.slots, nullptr);
  EXPECT_EQ(line_store.sections, 5);
  // Checking the last slot of the last section shows that the whole block was allocated and
  // initialised, not just its start. Tick records begin at 1000000 instead of 0.
  const RacingLine& slot = line_store.slots[5 * LINE_SLOTS - 1];
  EXPECT_EQ(slot.points, nullptr);
  EXPECT_EQ(slot.rec_ticks, 1000000);
  EXPECT_EQ(slot.best_ticks2, 1000000);
  EXPECT_EQ(slot.runs, 0);
  for (int s = 0; s < LINE_SKILLS; s++) ASSERT_NE(line_plan[s], nullptr);
  line_plan[2][4] = 9;  // the last entry of the last table is there
  EXPECT_FLOAT_EQ(checkpoints[3].point[0], 30);
  EXPECT_FLOAT_EQ(checkpoints[3].width, 20);
  EXPECT_FLOAT_EQ(checkpoints[3].offset[2], 5);
}

// A file is kept whole or not at all: it needs checkpoints, then a first lap and a normal lap with
// entries, in that order. Entries from 100000 up don't add sections, so "0 1 100002 3" gives 3 and
// "0 1 2 3" gives 4, 7 together.
TEST_F(Gates, KeepRule) {
  const struct {
    const char* what;
    std::string text;
    int kept;
    int sections;
  } cases[] = {
      {"one section each", checkpoints_text(2) + "firstlap: 1\nnormallap: 1\n", 2, 2},
      {"A = 3, B = 4", checkpoints_text(4) + "firstlap: 0 1 100002 3\nnormallap: 0 1 2 3\n", 4, 7},
      {"no normal lap", checkpoints_text(3) + "firstlap: 0 1 2\n", 0, 0},
      {"empty normal lap", checkpoints_text(3) + "firstlap: 0 1 2\nnormallap:\n", 0, 0},
      {"no switch point in the first lap", checkpoints_text(3) + "firstlap: 100000 100001\nnormallap: 0\n", 0, 0},
      {"laps before checkpoints", "firstlap: 0\nnormallap: 0\n" + checkpoints_text(2), 0, 0},
      {"no checkpoints", "checkpoints:\nfirstlap: 0\nnormallap: 0\n", 0, 0},
  };
  // Nothing is freed between cases, so a rejected file must also clear what the case before it
  // left behind.
  for (const auto& c : cases) {
    load(c.text);
    EXPECT_EQ(checkpoint_count, c.kept) << c.what;
    EXPECT_EQ(line_store.sections, c.sections) << c.what;
    EXPECT_EQ(c.kept == 0, lap_plan == nullptr) << c.what;
    EXPECT_EQ(c.kept == 0, line_store.slots == nullptr) << c.what;
  }
}

TEST_F(Gates, HostileCountsStopAtTheirMaximum) {
  std::string text = "startinggate:\n";
  // This only tests the limit while START_GATES_MAX is below 200.
  for (int k = 0; k < 200; k++) text += "[1 0 1] 0\n";
  load(text);
  EXPECT_EQ(start_gate_count, START_GATES_MAX);

  text = checkpoints_text(300) + "firstlap:";
  load(text);
  EXPECT_EQ(checkpoint_count, 0);  // reading stopped at 256: the laps are never reached

  text = checkpoints_text(3) + "firstlap:";
  for (int k = 0; k < 300; k++) text += " 2";
  text += "\nnormallap: 1\n";
  load(text);
  EXPECT_EQ(checkpoint_count, 0);  // the 257th entry is no keyword: no normal lap

  // Extreme integers are limited like any others: with 2 checkpoints they become 100001 and 0. The
  // normal lap yields the single entry 1, so "1e9" is not read as a large number, which would have
  // become 100001.
  text = checkpoints_text(2) + "firstlap: 2147483647 -2147483648\nnormallap: 1e9 1\n";
  load(text);
  ASSERT_EQ(checkpoint_count, 2);
  EXPECT_EQ(plan(), (std::vector<int>{100001, 0, 1}));
}

TEST_F(Gates, SaveAndReloadKeepEverything) {
  // All angles and lap entries are already in range, so normalising changes nothing and the saved
  // text can be compared with this input.
  load("startinggate:\n[1.5 0 2] 0.25\n[3 0 4] -1\ncheckpoints:\n12.5 [1 2 3] [4 5 6]\n30 [7 8 9] [0 0 -10]\n"
       "9 [1 1 1] [1 0 0]\nfirstlap:\n1 100002 0\nnormallap:\n100001 2 0\n");
  ASSERT_EQ(checkpoint_count, 3);
  // gates_save takes no path; the folder it writes to comes from track_name.
  std::snprintf(track_name, sizeof track_name, "saved");
  ASSERT_EQ(gates_save(), 1);
  const std::string written = read_whole_file(user + "/saved/timing_gates");
  EXPECT_NE(written.find("checkpoints:\n12.500000 [1.000000 2.000000 3.000000] [4.000000 5.000000 6.000000]\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("firstlap:\n1 100002 0 \nnormallap:\n100001 2 0 \n"), std::string::npos) << written;

  const std::vector<int> before = plan();
  gates_load("@saved/timing_gates");
  EXPECT_EQ(plan(), before);
  ASSERT_EQ(start_gate_count, 2);
  EXPECT_FLOAT_EQ(start_gates[0].position[0], 1.5f);
  EXPECT_FLOAT_EQ(start_gates[1].angle, -1);
  ASSERT_EQ(checkpoint_count, 3);
  EXPECT_FLOAT_EQ(checkpoints[1].width, 30);
  EXPECT_FLOAT_EQ(checkpoints[1].offset[2], -10);
  EXPECT_EQ(first_lap_sections, 2);
  EXPECT_EQ(normal_lap_sections, 2);
}

TEST_F(Gates, MissingFileMeansNoGates) {
  // Loading a valid file first makes the zeros below meaningful: the failed load has to discard
  // these gates.
  load(checkpoints_text(2) + "firstlap: 0\nnormallap: 1\n");
  ASSERT_EQ(checkpoint_count, 2);
  gates_load("@gt/none");
  EXPECT_EQ(checkpoint_count, 0);
  EXPECT_EQ(start_gate_count, 0);
  EXPECT_EQ(lap_plan, nullptr);
}

}  // namespace
