// The log and the options are read once per process, so every case runs in a fresh
// child process (threadsafe death tests re-run the test binary for each one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/velk.h"
#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;

// A test passes its body to in_child, which runs it in a child process, and the parent then reads
// the file the child left behind. The two share the folder named in DORVANE_LOG_TEST_DIR but no
// memory, so results come back through log files or the exit code. Bodies set the log's
// environment variables before their first velk call, because that call settles them for the whole
// process.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child of a threadsafe death test runs SetUp again: it must find the parent's
    // folder, not make and clear a new one.
    if (const char* inherited = std::getenv("DORVANE_LOG_TEST_DIR")) {
      dir = inherited;
    } else {
      // The process id and test name keep the folders of parallel runs and of different tests
      // apart.
      dir = fs::temp_directory_path() / ("dorvane_log_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
      fs::remove_all(dir);
      fs::create_directories(dir);
      // Has to be set before a child starts, since the child gets the folder through its inherited
      // environment.
      setenv("DORVANE_LOG_TEST_DIR", dir.c_str(), 1);
    }
    a = (dir / "a.txt").string();
    b = (dir / "b.txt").string();
  }
  void TearDown() override {
    // Otherwise the next test's SetUp would take itself for a child and use the folder removed
    // here. The child leaves through std::exit and does not get this far, so its files stay for
    // the parent to read.
    unsetenv("DORVANE_LOG_TEST_DIR");
    fs::remove_all(dir);
  }

  // A missing file gives no lines, so the comparison in the test fails without an exception.
  static std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The entries without their time prefix, each checked for the prefix's shape.
  static std::vector<std::string> entries(const std::string& path) {
    std::vector<std::string> out;
    for (auto& l : lines(path)) {
      std::string entry;
      // A line without the prefix is kept and marked, so tests can expect one where it belongs and
      // see it as a mismatch elsewhere.
      out.push_back(log_strip_prefix(l, &entry) ? entry : "<no prefix>" + l);
    }
    return out;
  }

  fs::path dir;
  // SetUp only names these files, so the existence of b later shows whether a log was opened
  // there.
  std::string a, b;
};

template <typename F>
void in_child(F body) {
  // A failed EXPECT inside the body would not reach the parent, as the child would still exit with
  // 0. A body that checks something itself must leave with another code, such as the 2 and 3 used
  // below.
  EXPECT_EXIT(
      {
        body();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

using Lines = std::vector<std::string>;

TEST_F(LogTest, EnvironmentNamesFileAndEntriesCarryPrefix) {
  in_child([&] {
    setenv("VELK_LOGFILE", a.c_str(), 1);
    velk_log("hello %d\n", 5);
    velk_log("two\nlines\n");
  });
  // The prefix is written once per call, not per line, so the second line of "two\nlines\n" has
  // none.
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "hello 5", "two", "<no prefix>lines"}));
}

// Each test runs one child: the child of a threadsafe death test re-runs the test body
// before its own statement, so whatever a test prepares must be the same every time.
TEST_F(LogTest, AppendPrefixKeepsOldText) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // child logs. Opening truncates, so the second run in the child still leaves a single "old"
  // line.
  std::ofstream(a) << "old\n";
  in_child([&] {
    setenv("VELK_LOGFILE", (">>" + a).c_str(), 1);
    velk_log("new\n");
  });
  EXPECT_EQ(entries(a), (Lines{"<no prefix>old", "Logfile \"" + a + "\" opened", "VELK 0.31", "new"}));
}

TEST_F(LogTest, WritePrefixReplacesOldText) {
  std::ofstream(a) << "old\n";
  in_child([&] {
    setenv("VELK_LOGFILE", (">" + a).c_str(), 1);
    velk_log("new\n");
  });
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "new"}));
}

TEST_F(LogTest, EnvironmentWinsOverRequest) {
  const std::string request = "VELK_LOGFILE=" + b;
  in_child([&] {
    setenv("VELK_LOGFILE", (">>" + a).c_str(), 1);
    // The request is swallowed: it neither opens b nor appears among the entries of a.
    velk_log("%s", request.c_str());
    velk_log("x\n");
  });
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "x"}));
}

TEST_F(LogTest, RequestAfterFirstMessageOpensNothing) {
  const std::string request = "VELK_LOGFILE=" + b + "\n";
  in_child([&] {
    // A value inherited from the shell would open a log and change the case under test.
    unsetenv("VELK_LOGFILE");
    velk_log("first\n");
    velk_log("%s", request.c_str());
  });
  EXPECT_FALSE(fs::exists(b)) << "a run whose first message is not a request has no log";
}

TEST_F(LogTest, RequestAfterFirstMessageIsPlainText) {
  const std::string request = "VELK_LOGFILE=" + b + "\n";
  in_child([&] {
    setenv("VELK_LOGFILE", a.c_str(), 1);
    velk_log("first\n");
    velk_log("%s", request.c_str());
  });
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "first", "VELK_LOGFILE=" + b}));
}

TEST_F(LogTest, NothingAfterClose) {
  in_child([&] {
    setenv("VELK_LOGFILE", a.c_str(), 1);
    velk_log("before\n");
    // The null format closes the log for good: later calls do not reopen it, although the variable
    // still names a.
    velk_log(nullptr);
    velk_log("after\n");
    velk_error("late\n");
  });
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "before"}));
}

TEST_F(LogTest, ErrorIsLoggedAndKept) {
  in_child([&] {
    setenv("VELK_LOGFILE", a.c_str(), 1);
    velk_error("Can't create thread!\n");
    // The kept error lives in the child's memory, so it has to be checked here and reported by
    // exit code.
    if (std::string(velk_last_error()) != "Can't create thread!\n") std::exit(3);
  });
  // The log adds a newline after the message's own, which leaves the empty last line without a
  // prefix.
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "Error: Can't create thread!", "<no prefix>"}));
}

TEST_F(LogTest, OptionsGoodUnknownAndMalformed) {
  in_child([&] {
    setenv("VELK_LOGFILE", a.c_str(), 1);
    setenv("VELK_OPTIONS",
           "[threaded:yes] text between [dsnd:0][sound-rate:44100][sound-channels:abc]"
           "[waveout:off][dinput:on][sound-mixahead:-50ms][dinputsticksonly: no]",
           1);
    // For a usable setting the fallback differs from the expected value, so returning the fallback
    // by mistake is caught. "-50ms" reads as -50, while "0" and " no" with its blank are not
    // accepted as booleans.
    struct {
      bool is_bool;
      const char* name;
      int fallback, expected;
    } cases[] = {
        {true, "threaded", 0, 1},       {true, "dsnd", 1, 1},          {true, "waveout", 1, 0},
        {true, "dinput", 0, 1},         {true, "dinputsticksonly", 1, 1}, {true, "missing", 1, 1},
        {false, "sound-rate", 22050, 44100}, {false, "sound-channels", 16, 16},
        {false, "sound-mixahead", 125, -50}, {false, "absent", 7, 7},
    };
    for (auto& c : cases) {
      int got = c.is_bool ? velk_option_bool(c.name, c.fallback) : velk_option_int(c.name, c.fallback);
      if (got != c.expected) {
        std::fprintf(stderr, "%s gave %d\n", c.name, got);
        std::exit(2);
      }
    }
  });
  // Complaints come when an option is asked for, so they follow the order of the cases, not of the
  // string. Absent options are not logged.
  EXPECT_EQ(entries(a), (Lines{"Logfile \"" + a + "\" opened", "VELK 0.31", "unrecognized setting for dsnd",
                               "unrecognized setting for dinputsticksonly",
                               "unrecognized setting for sound-channels"}));
}

}  // namespace
