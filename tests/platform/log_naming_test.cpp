// The log's naming request is recognised on the formatted text, so the game passes the
// path as an argument and never as a format. The log is opened once per process: each
// case runs in a child process of its own.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/velk.h"
#include "support/temp_folder.h"

namespace {

TEST(LogNamingTest, NamingRequestTakesThePathAsAnArgument) {
  TempFolder tmp;
  // '%' in the folder name would be a format directive if the path were the format.
  const std::string path = tmp / "100% %s%n lastlog.txt";
  EXPECT_EXIT(
      {
        unsetenv("VELK_LOGFILE");
        velk_log("VELK_LOGFILE=%s", path.c_str());
        velk_log("after %d\n", 7);
        velk_log(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string log = read_whole_file(path);
  EXPECT_NE(log.find("Logfile \"" + path + "\" opened\n"), std::string::npos) << log;
  EXPECT_NE(log.find("VELK 0.31\n"), std::string::npos);
  EXPECT_NE(log.find("] after 7\n"), std::string::npos);
  EXPECT_EQ(log.find("VELK_LOGFILE="), std::string::npos);
}

TEST(LogNamingTest, TheEnvironmentWinsAndTheRequestIsNotWritten) {
  TempFolder tmp;
  const std::string named = tmp / "named.txt", chosen = tmp / "chosen.txt";
  tmp.write("chosen.txt", "kept\n");
  EXPECT_EXIT(
      {
        setenv("VELK_LOGFILE", (">>" + chosen).c_str(), 1);
        velk_log("VELK_LOGFILE=%s", named.c_str());
        velk_log("VELK_LOGFILE=%s\n", "later requests are ordinary text");
        velk_log(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string log = read_whole_file(chosen);
  EXPECT_EQ(log.rfind("kept\n", 0), 0u) << log;
  EXPECT_EQ(log.find(named), std::string::npos);
  EXPECT_NE(log.find("VELK_LOGFILE=later requests are ordinary text\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(named));
}

}  // namespace
