/*
 * Runs the game in a temporary folder of its own and reads back what it logged and printed. The
 * constructor makes the folder, start launches the game with its log, user data and output
 * directed there, and stop or the destructor ends it. The log readers open the file afresh on each
 * call, so they can be used while the game is still running.
 */
#include "support/game_process.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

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
  // The order of the tests keeps each position within the line, since compare throws beyond its
  // end. In "[0:01:02.50] text" i is 2, the dot is at 8, the "] " at 11 and the entry starts at
  // 13.
  if (i == 1 || line.compare(i, 1, ":") != 0 || !digits(line, i + 1, 2) || line.compare(i + 3, 1, ":") != 0 ||
      !digits(line, i + 4, 2) || line.compare(i + 6, 1, ".") != 0 || !digits(line, i + 7, 2) ||
      line.compare(i + 9, 2, "] ") != 0)
    return false;
  if (entry) *entry = line.substr(i + 11);
  return true;
}

GameRun::GameRun() {
  // The process id separates parallel test programs and the counter separates runs within one.
  // Leftovers under a reused id are removed first.
  dir = std::filesystem::temp_directory_path() /
        ("dorvane_e2e_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "xdg");
  log_path = dir / "log.txt";
  data_home = dir / "xdg";
}

GameRun::~GameRun() {
  // The game must have ended before its folder is deleted, as it could still be writing there.
  if (child.pid > 0) stop(SIGKILL, 5.0);
  if (!std::getenv("DORVANE_KEEP_E2E")) std::filesystem::remove_all(dir);
}

bool GameRun::start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  std::vector<std::string> set{"XDG_DATA_HOME=" + data_home.string(), "SDL_AUDIODRIVER=dummy",
                               "DORVANE_NO_MESSAGE_BOX=1"};
  if (set_logfile) set.push_back("VELK_LOGFILE=" + log_path.string());
  set.insert(set.end(), extra_env.begin(), extra_env.end());
  std::vector<std::string> argv{DORVANE_GAME_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  // The names listed here are removed only from the inherited environment, so a VELK_LOGFILE put
  // into set above still reaches the game.
  child = child_start(argv, set, {"VELK_LOGFILE", "VELK_OPTIONS", "QV_HOME"}, (dir / "output.txt").string());
  return child.pid > 0;
}

void GameRun::wait_seconds(double s) {
  std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

int GameRun::stop(int sig, double timeout) {
  if (sig) child_signal(child, sig);
  return child_wait(&child, timeout);
}

bool GameRun::running() { return child_running(&child); }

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
  // A missing log, or one with only empty lines, gives false.
  return any;
}

std::string GameRun::output() const {
  std::ifstream in(dir / "output.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
