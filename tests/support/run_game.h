// Starts the game binary with arguments and extra environment entries, waits for it and
// returns its exit status (-1 when it did not exit normally) and its standard error.
#pragma once
#include <string>
#include <vector>

struct GameRun {
  int status;
  std::string err;
};

GameRun run_game(const std::vector<std::string>& args, const std::vector<std::string>& env);

// A fresh temporary folder, removed with everything in it when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};
