// The processor probe and "--nommx". The log opens once per process, so every case runs
// in a child process (a threadsafe death test re-runs the test binary for it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/span.h"
#include "platform/velk.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t MMX_BIT = 1u << 23;

// Runs body in a child whose log goes to a file of its own; returns the log's entries
// after the two opening lines, without their time prefixes. body exits 0 when its flags
// were as expected.
template <typename F>
std::vector<std::string> logged_by(const char* name, F body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child re-runs the test body from the start: it finds the parent's id here.
  if (!std::getenv("DORVANE_MMX_TEST_PID")) setenv("DORVANE_MMX_TEST_PID", std::to_string(getpid()).c_str(), 1);
  const std::string parent = std::getenv("DORVANE_MMX_TEST_PID");
  const fs::path path = fs::temp_directory_path() / ("dorvane_mmx_" + parent + "_" + name);
  if (parent == std::to_string(getpid())) fs::remove(path);
  EXPECT_EXIT(
      {
        setenv("VELK_LOGFILE", path.c_str(), 1);
        velk_log("start\n");
        std::exit(body() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  std::vector<std::string> out;
  std::ifstream in(path);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    size_t end = line.find("] ");
    std::string text = end == std::string::npos ? line : line.substr(end + 2);
    if (started) out.push_back(text);
    started = started || text == "start";
  }
  fs::remove(path);
  return out;
}

using Lines = std::vector<std::string>;

TEST(MmxProbe, FlagAndLogFromFeatureBits) {
  struct {
    const char* name;
    uint32_t edx;
    int flag;
    Lines log;
  } cases[] = {
      {"absent", 0, 0, {"This CPU does not have MMX!"}},
      {"other_bits", ~MMX_BIT, 0, {"This CPU does not have MMX!"}},
      {"present", MMX_BIT, 1, {}},
      {"present_among_others", 0x178bfbffu, 1, {}},
  };
  for (auto& c : cases) {
    Lines log = logged_by(c.name, [&] {
      return mmx_available == 0 && mmx_detect_from_features(c.edx) == c.flag && mmx_available == c.flag;
    });
    EXPECT_EQ(log, c.log) << c.name;
  }
}

TEST(MmxProbe, NoMmxOptionLogsOnlyWhenMmxWasFound) {
  Lines found = logged_by("found", [] {
    mmx_detect_from_features(MMX_BIT);
    mmx_disable();
    bool cleared = mmx_available == 0;
    mmx_disable();  // given twice: nothing more to ignore
    return cleared && mmx_available == 0;
  });
  EXPECT_EQ(found, (Lines{"Ignoring MMX"}));

  Lines missing = logged_by("missing", [] {
    mmx_detect_from_features(0);
    mmx_disable();
    return mmx_available == 0;
  });
  EXPECT_EQ(missing, (Lines{"This CPU does not have MMX!"}));
}

TEST(MmxProbe, ThisProcessor) {
  Lines log = logged_by("real", [] {
    int found = mmx_detect();
#if defined(__x86_64__)
    return found == 1;  // every x86-64 processor has MMX
#elif defined(__i386__)
    return found == mmx_available;
#else
    return found == 0;
#endif
  });
#if defined(__x86_64__)
  EXPECT_EQ(log, Lines{});
#endif
}

}  // namespace
