// A data folder of picture files made with the generator's own writers, and the texture
// module's state put back around each test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/fs.h"
#include "mkdata/mkdata.h"
#include "shell/settings.h"
#include "support/temp_folder.h"
#include "texture/texture.h"

// Level 0 of a w x h picture of one colour (3 or 4 channels).
inline std::vector<uint8_t> solid_pixels(int w, int h, std::vector<uint8_t> colour) {
  std::vector<uint8_t> out;
  for (int i = 0; i < w * h; i++) out.insert(out.end(), colour.begin(), colour.end());
  return out;
}

struct TextureData {
  TempFolder tmp;
  ScopedEnv xdg{"XDG_DATA_HOME", (tmp / "xdg").c_str()};
  ScopedEnv qv{"QV_HOME", (tmp / "install").c_str()};
  EngineParams saved_params = engine_params;
  int saved_debug = command_line.debug_level;

  TextureData() {
    fs_reset();
    tex_forget_all();
    engine_params.texture_drop = 0;
    engine_params.texture_compression = 0;
    command_line.debug_level = 0;
  }
  ~TextureData() {
    tex_forget_all();
    fs_reset();
    engine_params = saved_params;
    command_line.debug_level = saved_debug;
  }

  // Writes a data file; the picture is then "@" + name.
  void put(const std::string& name, const std::string& bytes) { tmp.write("install/" + name, bytes); }
  void put_png(const std::string& name, int w, int h, int channels, const std::vector<uint8_t>& pixels) {
    put(name, mkdata_png(w, h, channels, pixels.data()));
  }
  void put_solid_png(const std::string& name, int w, int h, std::vector<uint8_t> colour) {
    put_png(name, w, h, static_cast<int>(colour.size()), solid_pixels(w, h, colour));
  }
};
