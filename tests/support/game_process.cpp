#include "support/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {
int counter = 0;
bool digits(const std::string& s, size_t at, size_t n) {
  for (size_t i = at; i < at + n; i++)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}
}  // namespace

bool log_strip_prefix(const std::string& line, std::string* entry) {
  // "[" hours ":" mm ":" ss "." cc "] "
  if (line.empty() || line[0] != '[') return false;
  size_t i = 1;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') i++;
  if (i == 1 || line.compare(i, 1, ":") != 0 || !digits(line, i + 1, 2) || line.compare(i + 3, 1, ":") != 0 ||
      !digits(line, i + 4, 2) || line.compare(i + 6, 1, ".") != 0 || !digits(line, i + 7, 2) ||
      line.compare(i + 9, 2, "] ") != 0)
    return false;
  if (entry) *entry = line.substr(i + 11);
  return true;
}

GameRun::GameRun() {
  dir = std::filesystem::temp_directory_path() /
        ("dorvane_e2e_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "xdg");
  log_path = dir / "log.txt";
  data_home = dir / "xdg";
}

GameRun::~GameRun() {
  if (pid > 0) stop(SIGKILL, 5.0);
  if (!std::getenv("DORVANE_KEEP_E2E")) std::filesystem::remove_all(dir);
}

bool GameRun::start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; e++) {
    std::string s = *e;
    if (s.rfind("VELK_", 0) == 0 || s.rfind("XDG_DATA_HOME=", 0) == 0 || s.rfind("QV_HOME=", 0) == 0)
      continue;
    env_strings.push_back(s);
  }
  if (set_logfile) env_strings.push_back("VELK_LOGFILE=" + log_path.string());
  env_strings.push_back("XDG_DATA_HOME=" + data_home.string());
  env_strings.push_back("SDL_AUDIODRIVER=dummy");
  env_strings.push_back("DORVANE_NO_MESSAGE_BOX=1");
  for (auto& e : extra_env) env_strings.push_back(e);

  std::vector<std::string> argv_strings{DORVANE_GAME_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string out = (dir / "output.txt").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) pid = -1;
  return rc == 0;
}

void GameRun::wait_seconds(double s) {
  std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

int GameRun::stop(int sig, double timeout) {
  if (pid <= 0) return -1;
  if (sig) kill(pid, sig);
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameRun::running() {
  if (pid <= 0) return false;
  int status;
  if (waitpid(pid, &status, WNOHANG) != pid) return true;
  pid = -1;
  return false;
}

std::vector<std::string> GameRun::log_entries() const {
  std::ifstream in(log_path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) {
    std::string entry;
    out.push_back(log_strip_prefix(l, &entry) ? entry : l);
  }
  return out;
}

bool GameRun::log_has(const std::string& entry) const {
  for (auto& e : log_entries())
    if (e == entry) return true;
  return false;
}

bool GameRun::all_entries_prefixed() const {
  std::ifstream in(log_path);
  bool any = false;
  for (std::string l; std::getline(in, l);) {
    if (l.empty()) continue;  // an error text's own line end leaves an empty line
    if (!log_strip_prefix(l, nullptr)) return false;
    any = true;
  }
  return any;
}

std::string GameRun::output() const {
  std::ifstream in(dir / "output.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
