/*
 * Runs a program as a child process and gathers what it writes to standard error. run_game builds
 * null-ended argument and environment arrays, spawns the binary with its standard error on a pipe,
 * reads that pipe to its end and only then collects the exit status. TempDir ties a scratch folder
 * to an object's lifetime.
 */
#include "support/run_game.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

GameRun run_game(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv_text{DORVANE_GAME_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into argv_text, so that vector must not change until the spawn is done.
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text(env);
  for (char** e = environ; *e; e++) env_text.emplace_back(*e);  // earlier entries win
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, "pipe failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process still held the write end, read would never report end of file and the loop
  // below would hang.
  close(pipe_fds[1]);
  GameRun run{-1, ""};
  if (spawned != 0) {
    close(pipe_fds[0]);
    run.err = "spawn failed";
    return run;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, n);
  close(pipe_fds[0]);
  int wstatus;
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  return run;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/dorvane-test-XXXXXX";
  if (mkdtemp(pattern)) path = pattern;
}

TempDir::~TempDir() {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}
