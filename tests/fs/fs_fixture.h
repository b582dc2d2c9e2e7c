// A user folder and an installed data folder in a fresh temporary folder, named through
// XDG_DATA_HOME and QV_HOME, with the data folders and index forgotten around each test.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fs/fs.h"
#include "support/temp_folder.h"

class DataFolders : public ::testing::Test {
 protected:
  TempFolder tmp;
  const std::string data_home = tmp / "xdg";
  const std::string user = tmp / "xdg/Dorvane";
  const std::string installed = tmp / "install";
  ScopedEnv xdg{"XDG_DATA_HOME", data_home.c_str()};
  ScopedEnv qv{"QV_HOME", installed.c_str()};

  void SetUp() override {
    std::filesystem::create_directories(installed);
    fs_reset();
  }
  void TearDown() override { fs_reset(); }

  std::string put_user(const std::string& name, std::string_view bytes) { return tmp.write("xdg/Dorvane/" + name, bytes); }
  std::string put_installed(const std::string& name, std::string_view bytes) { return tmp.write("install/" + name, bytes); }

  // Everything fs_read gives until the end of the data.
  static std::string read_rest(File* f) {
    std::string out;
    char block[777];
    for (int n; (n = fs_read(f, block, sizeof block)) > 0;) out.append(block, static_cast<size_t>(n));
    return out;
  }
  // The whole data behind a path; "<missing>" when it does not open.
  static std::string read_data(const std::string& path) {
    File* f = fs_open(path.c_str(), "rb");
    if (!f) return "<missing>";
    std::string out = read_rest(f);
    EXPECT_EQ(fs_getc(f), -1);
    fs_close(f);
    return out;
  }
};

// Bytes that compress, but not to nothing: a deterministic mix of words and noise.
inline std::string sample_bytes(size_t n, uint32_t seed = 1) {
  std::string out;
  out.reserve(n);
  static const char* words[] = {"berm ", "whoops ", "gate\n", "rut ", "tabletop "};
  while (out.size() < n) {
    seed = seed * 1664525u + 1013904223u;
    if (seed >> 30)
      out += words[(seed >> 8) % 5];
    else
      out += static_cast<char>(seed >> 16);
  }
  out.resize(n);
  return out;
}
