// Starts build/game/dorvane for end-to-end tests: a private temporary folder for the
// log, the user data (XDG_DATA_HOME) and the captured output; no audio device and no
// blocking message boxes.
#pragma once
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

// Splits a log line into its "[h:mm:ss.cc] " prefix and the entry; false when the line
// has no such prefix.
bool log_strip_prefix(const std::string& line, std::string* entry);

struct GameRun {
  GameRun();
  ~GameRun();
  // Extra environment entries are "NAME=value".
  bool start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {});
  void wait_seconds(double s);
  // Sends sig (0 = none) and waits up to timeout s; returns the exit status, or -1 when
  // the game had to be killed or died of a signal.
  int stop(int sig, double timeout);
  int wait_exit(double timeout) { return stop(0, timeout); }

  bool running();                                // not yet ended
  std::vector<std::string> log_entries() const;  // without their time prefixes
  bool log_has(const std::string& entry) const;
  bool all_entries_prefixed() const;
  std::string output() const;  // standard output and error

  // Off: no VELK_LOGFILE, so the game names its own log in the user folder.
  bool set_logfile = true;
  std::filesystem::path dir, log_path, data_home;
  ChildProcess child;
};
