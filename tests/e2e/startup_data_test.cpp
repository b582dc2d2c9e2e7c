// Start-up step 2 on the real game: it finds its built-in data beside the program,
// names its log in the user folder, and refuses to start without its data.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

extern char** environ;

namespace {

// The game with this process's environment, less the variables that choose its
// folders and log, plus the given ones; standard error goes to a file.
pid_t start_game(const std::vector<std::string>& settings, const std::string& stderr_path) {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    std::string entry = *e;
    bool replaced = false;
    for (const char* name : {"QV_HOME=", "XDG_DATA_HOME=", "VELK_LOGFILE=", "DORVANE_NO_MESSAGE_BOX="})
      replaced |= entry.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  env.push_back("DORVANE_NO_MESSAGE_BOX=1");
  env.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = DORVANE_GAME_PATH;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int wait_exit_status(pid_t pid) {
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartupDataTest, MissingDataShowsTheMessageAndFails) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "empty");
  pid_t pid = start_game({"QV_HOME=" + (tmp / "empty"), "XDG_DATA_HOME=" + (tmp / "data")}, tmp / "stderr");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_exit_status(pid), 1);
  const std::string err = read_whole_file(tmp / "stderr");
  EXPECT_NE(err.find("Problem starting Dorvane"), std::string::npos) << err;
  EXPECT_NE(err.find("Can't find game data"), std::string::npos) << err;
  // The user folder and the log exist before the data is checked.
  EXPECT_TRUE(std::filesystem::exists(tmp / "data/Dorvane/lastlog.txt"));
}

TEST(StartupDataTest, BuiltInDataStartsTheGameWithItsLogInTheUserFolder) {
  TempFolder tmp;
  const std::string log_path = tmp / "data/Dorvane/lastlog.txt";
  pid_t pid = start_game({"XDG_DATA_HOME=" + (tmp / "data")}, tmp / "stderr");
  ASSERT_GT(pid, 0);
  // The game runs until told to stop; wait for its log to be named and written.
  std::string log;
  for (int i = 0; i < 1200 && log.find("VELK 0.31\n") == std::string::npos; i++) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the game ended early: " << read_whole_file(tmp / "stderr");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log = read_whole_file(log_path);
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_exit_status(pid), 0);
  EXPECT_NE(log.find("Logfile \"" + log_path + "\" opened\n"), std::string::npos) << log;
  EXPECT_EQ(read_whole_file(tmp / "stderr").find("Can't find game data"), std::string::npos);
}

}  // namespace
