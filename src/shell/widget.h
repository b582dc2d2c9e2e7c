// The records of the menu widget kit. They double as the settings themselves: a
// choice's selected index, a slider's value and a text field's buffer are the values
// the whole program reads (see shell/settings.h).
//
// Contract:
// - A hit rectangle is in window pixels (x right, y down); all four are -1 until the
//   item has been drawn.
// - ChoiceOption::options points at a table that outlives the record; index is within
//   0 .. count - 1 whenever count > 0.
// - SliderOption keeps minimum <= value <= maximum; it moves by step.
// - TextField::buffer holds max_length characters plus the terminating zero.
#pragma once
#include <cstdint>

struct WidgetRect {
  int32_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};

struct MenuButton {
  const char* label = nullptr;
  WidgetRect rect;
};

struct ChoiceOption {
  const char* label = nullptr;
  const char* const* options = nullptr;
  int32_t count = 0;
  int32_t index = 0;
  WidgetRect rect;
};

struct SliderOption {
  const char* label = nullptr;
  double value = 0, step = 1, minimum = 0, maximum = 0;
  WidgetRect rect;
  int32_t bar_x0 = 0, bar_x1 = 0;
};

struct TextField {
  const char* label = nullptr;
  int32_t max_length = 0;
  char* buffer = nullptr;
  int32_t cursor = 0;
  int32_t insert = 1;
  WidgetRect rect;
};
