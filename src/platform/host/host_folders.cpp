#include "platform/host/host.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* env_value(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] ? value : nullptr;
}

}  // namespace

std::string host_user_data_home() {
  // The base directory rules: a relative XDG_DATA_HOME is ignored.
  if (const char* xdg = env_value("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = env_value("HOME")) return std::string(home) + "/.local/share";
  return {};
}

std::string host_executable_folder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // A name that fills the buffer may have been cut: treat it as unknown.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof path)) return {};
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return exe.substr(0, slash);
}

int host_open_in_shell(const char* folder) {
  char program[] = "xdg-open";
  // A leading '-' would read as an option of xdg-open.
  std::string argument = folder[0] == '-' ? std::string("./") + folder : std::string(folder);
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return 0;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
