// The "timing_gates" file: start slots, checkpoints and the two lap plans, and the
// racing-line tables sized by the plans' switch points.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fs/fs.h"
#include "platform/velk.h"
#include "shell/settings.h"
#include "track/track.h"

// gates_load cuts this name off nowhere; gates_save builds its output path from it, so it must be
// set before saving.
char track_name[256];

StartingGate start_gates[START_GATES_MAX];
int start_gate_count;
Checkpoint* checkpoints;
int checkpoint_count;
int* lap_plan;
int first_lap_count, normal_lap_count;
int first_lap_sections, normal_lap_sections;
LineStore line_store;
// The LINE_SKILLS pointers all lead into one block that starts at line_plan[0], so gates_free
// frees only that one.
int* line_plan[LINE_SKILLS];

namespace {

// A %f scan accepts "nan" and "inf", so a full count of fields does not prove usable numbers. A
// record that fails here ends its list in gates_load.
bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// An angle already in range comes back unchanged. Others lose whole turns, worked out in double:
// 3*pi/2 gives floor(1.25) = 1 turn and so -pi/2.
float wrap_angle(float a) {
  if (a >= -static_cast<float>(M_PI) && a <= static_cast<float>(M_PI)) return a;
  const double d = a;
  return static_cast<float>(d - 2 * M_PI * std::floor((d + M_PI) / (2 * M_PI)));
}

// Reads "%d" entries; the number read, counting those below LAP_NO_SWITCH in *switches.
int read_entries(File* file, int* out, int* switches) {
  // The list ends at the first token that is not a number, normally the next keyword, which
  // gates_load then reads as its key.
  int n = 0;
  while (n < LAP_ENTRIES_MAX && fs_scanf(file, "%d", &out[n]) == 1) {
    if (out[n] < LAP_NO_SWITCH) (*switches)++;
    n++;
  }
  return n;
}

// Keeps the LAP_NO_SWITCH mark and clamps the index. With a count of 4, 7 becomes 3, 100009
// becomes 100003 and -5 becomes 0. A count of 0 could give -1, but gates_load then returns before
// storing the entries.
int normalised(int e, int count) {
  if (e < 0) return 0;
  const int m = e >= LAP_NO_SWITCH ? LAP_NO_SWITCH : 0;
  const int index = e % LAP_NO_SWITCH;
  return m + (index < count - 1 ? index : count - 1);
}

template <typename T>
T* copy_of(const T* items, int count) {
  T* out = static_cast<T*>(mem_alloc_or_exit(static_cast<size_t>(count) * sizeof(T)));
  std::memcpy(out, items, static_cast<size_t>(count) * sizeof(T));
  return out;
}

}  // namespace

// Frees the old points first, so the slot must hold null or a pointer it owns. The record and best
// ticks restart at 1000000, not at 0.
void racing_line_empty(RacingLine* line) {
  std::free(line->points);
  const int32_t last_picked = line->last_picked;
  *line = RacingLine{nullptr, 0, 1000000, 1000000, 0, 1000000, 1000000, 0, 0, 0, last_picked, 0};
}

// Nulls each pointer and zeroes the counts, so a second call finds nothing to free. The start
// slots are left alone.
void gates_free() {
  if (line_store.slots)
    for (int k = 0; k < line_store.sections * LINE_SLOTS; k++) std::free(line_store.slots[k].points);
  std::free(line_store.slots);
  line_store = LineStore{};
  std::free(line_plan[0]);
  for (int*& plan : line_plan) plan = nullptr;
  std::free(checkpoints);
  checkpoints = nullptr;
  std::free(lap_plan);
  lap_plan = nullptr;
  checkpoint_count = first_lap_count = normal_lap_count = first_lap_sections = normal_lap_sections = 0;
}

// Sections are expected in the order startinggate, checkpoints, firstlap, normallap, and the laps
// are looked for only after checkpoints. Points and entries go to scratch arrays first, so an
// incomplete set leaves the globals as gates_free emptied them.
void gates_load(const char* path) {
  gates_free();
  start_gate_count = 0;
  File* file = fs_open(path, "rb");
  if (!file) return;

  char key[81];
  bool have_key = fs_scanf(file, " %80s ", key) == 1;
  if (have_key && std::string_view(key) == "startinggate:") {
    float x, y, z, a;
    while (start_gate_count < START_GATES_MAX && fs_scanf(file, " [ %f %f %f ] %f ", &x, &y, &z, &a) == 4 &&
           finite({x, y, z, a})) {
      StartingGate& g = start_gates[start_gate_count++];
      g = StartingGate{{x, y, z}, wrap_angle(a), -1, 0.0f};
    }
    // Reads on only after a matching section; otherwise the key stays for the next test, which
    // makes the start slots optional.
    have_key = fs_scanf(file, " %80s ", key) == 1;
  }

  static Checkpoint read_points[CHECKPOINTS_MAX];
  // Both laps share this array, the normal lap starting right after the first, so it has room for
  // two full lists.
  static int entries[2 * LAP_ENTRIES_MAX];
  int points = 0, first = 0, normal = 0, first_switches = 0, normal_switches = 0;
  if (have_key && std::string_view(key) == "checkpoints:") {
    // Zeroed once, so flag, which the file does not hold, is 0 in each stored record.
    Checkpoint c{};
    while (points < CHECKPOINTS_MAX &&
           fs_scanf(file, "%f [ %f %f %f ] [ %f %f %f ] ", &c.width, &c.point[0], &c.point[1], &c.point[2],
                    &c.offset[0], &c.offset[1], &c.offset[2]) == 7 &&
           finite({c.width, c.point[0], c.point[1], c.point[2], c.offset[0], c.offset[1], c.offset[2]}))
      read_points[points++] = c;
    have_key = fs_scanf(file, " %80s ", key) == 1;
    if (have_key && std::string_view(key) == "firstlap:") {
      first = read_entries(file, entries, &first_switches);
      have_key = fs_scanf(file, " %80s ", key) == 1;
    }
    if (have_key && std::string_view(key) == "normallap:")
      normal = read_entries(file, entries + first, &normal_switches);
  }
  fs_close(file);

  // Clamping has to wait until the number of points is known. With at least one point, each entry
  // stays on its side of LAP_NO_SWITCH, so the switch counts taken while reading still hold.
  for (int k = 0; k < first + normal; k++) entries[k] = normalised(entries[k], points);
  if (points < 1 || first < 1 || normal < 1 || first_switches < 1 || normal_switches < 1) return;

  const int sections = first_switches + normal_switches;
  line_store.sections = sections;
  line_store.line_count = 0;
  line_store.slots = static_cast<RacingLine*>(mem_alloc_or_exit(static_cast<size_t>(sections) * LINE_SLOTS * sizeof(RacingLine)));
  // racing_line_empty frees points and carries last_picked over, so the raw memory must be zeroed
  // first or it would free garbage.
  std::memset(line_store.slots, 0, static_cast<size_t>(sections) * LINE_SLOTS * sizeof(RacingLine));
  for (int k = 0; k < sections * LINE_SLOTS; k++) racing_line_empty(&line_store.slots[k]);
  int* plans = static_cast<int*>(mem_alloc_or_exit(static_cast<size_t>(LINE_SKILLS * sections) * sizeof(int)));
  std::memset(plans, 0, static_cast<size_t>(LINE_SKILLS * sections) * sizeof(int));
  // With 5 sections, skill 2 starts at entry 10 of the block.
  for (int s = 0; s < LINE_SKILLS; s++) line_plan[s] = plans + s * sections;

  checkpoints = copy_of(read_points, points);
  checkpoint_count = points;
  lap_plan = copy_of(entries, first + normal);
  first_lap_count = first;
  normal_lap_count = normal;
  first_lap_sections = first_switches;
  normal_lap_sections = normal_switches;
  if (command_line.debug_level >= 1)
    velk_log("Found %d timing gates, first lap has %d gates, normal lap has %d\n", checkpoint_count, first_lap_count,
             normal_lap_count);
}

// Writes the sections in the order gates_load reads them, leaving out the keyword of an empty one.
int gates_save() {
  const std::string path = std::string("@") + track_name + "/timing_gates";
  File* file = fs_open_replacing(path.c_str(), "wb");
  if (!file) {
    msg_print("Can't open 'timing_gates'\n");
    return 0;
  }
  if (start_gate_count > 0) {
    fs_printf(file, "startinggate:\n");
    for (int k = 0; k < start_gate_count; k++) {
      const StartingGate& g = start_gates[k];
      fs_printf(file, "[%f %f %f]", g.position[0], g.position[1], g.position[2]);
      fs_printf(file, " %f\n", g.angle);
    }
  }
  if (checkpoint_count > 0) {
    fs_printf(file, "checkpoints:\n");
    for (int k = 0; k < checkpoint_count; k++) {
      const Checkpoint& c = checkpoints[k];
      fs_printf(file, "%f ", c.width);
      fs_printf(file, "[%f %f %f]", c.point[0], c.point[1], c.point[2]);
      fs_printf(file, " ");
      fs_printf(file, "[%f %f %f]", c.offset[0], c.offset[1], c.offset[2]);
      fs_printf(file, "\n");
    }
  }
  // Both laps lie in lap_plan, so the normal lap is written from index first_lap_count on.
  const struct {
    const char* keyword;
    int first, count;
  } laps[] = {{"firstlap:\n", 0, first_lap_count}, {"normallap:\n", first_lap_count, normal_lap_count}};
  for (const auto& lap : laps) {
    if (lap.count <= 0) continue;
    fs_printf(file, "%s", lap.keyword);
    for (int k = 0; k < lap.count; k++) fs_printf(file, "%d ", lap_plan[lap.first + k]);
    fs_printf(file, "\n");
  }
  if (!fs_close(file)) {
    msg_print("Can't write 'timing_gates'\n");
    return 0;
  }
  return 1;
}
