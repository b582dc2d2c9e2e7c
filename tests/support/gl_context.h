// A window with its GL context for drawing tests: the frame is held for the whole test,
// the capabilities are probed, and helpers draw quads into the back buffer and read its
// pixels back.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/velk.h"

class GlContextTest : public ::testing::Test {
 protected:
  static constexpr int SIDE = 64;
  void SetUp() override;
  void TearDown() override;

  // A quad over the whole viewport, texture coordinates 0..1 (set 0), normal +z, at z.
  static void draw_quad(float z = 0);
  // The back buffer's pixel (x, y), counted from the bottom left.
  static std::array<int, 4> pixel(int x, int y);

  VelkWindow* win = nullptr;
  std::string title;
};

// Channels within tolerance of each other.
::testing::AssertionResult colour_near(const std::array<int, 4>& got, const std::array<int, 3>& want,
                                       int tolerance = 3);
