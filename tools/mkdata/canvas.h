// A small RGBA canvas for the generator's pictures: shapes painted with 4 x 4 samples a
// pixel (smooth edges), composited "over" what is there, and a 5 x 7 block font.
// Coordinates are pixels, x right and y down, a pixel's centre at (x + 0.5, y + 0.5).
// Same inputs, same bytes: only arithmetic and the system's sin/cos.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
  double r, g, b, a;  // 0..255, alpha 0..1
};

struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;  // RGBA, rows top to bottom

  Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});
  // Paints colour where inside(x, y) holds, within the box [x0, x1) x [y0, y1).
  void paint(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
             Rgba colour);
  // As paint, with the colour chosen per sample point.
  void shade(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
             const std::function<Rgba(double, double)>& colour);

  void disc(double cx, double cy, double radius, Rgba colour);
  void ring(double cx, double cy, double inner, double outer, Rgba colour);
  // A band of the ring between two angles in degrees, clockwise from straight up.
  void arc(double cx, double cy, double inner, double outer, double from, double to, Rgba colour);
  void rounded_rect(double x0, double y0, double x1, double y1, double radius, Rgba colour);
  // A convex polygon, corners in either order.
  void polygon(const std::vector<std::pair<double, double>>& corners, Rgba colour);
  // A straight stroke of the given width between two points.
  void line(double ax, double ay, double bx, double by, double width, Rgba colour);
  // Text of the block font, each cell scale pixels; (x, y) is the top left of the text.
  void text(double x, double y, double scale, const char* text, Rgba colour);

  // The RGB bytes (alpha dropped) for pictures without transparency.
  std::vector<uint8_t> rgb() const;
};

// Width in pixels of text of the block font at that scale (5 cells a glyph, 1 between).
double canvas_text_width(const char* text, double scale);
