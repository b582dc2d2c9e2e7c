/*
 * Runs an Xvfb server for a test, finds windows on it and reads single pixels from them.
 * display_start must succeed before the other calls, since they use the name it stores;
 * display_stop ends the server and clears that name. Window lookup and pixel reading go through
 * the xdotool and xwd programs, whose output is parsed here.
 */
#include "support/private_display.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

uint32_t be32(const std::string& s, size_t at) {
  // Going through uint8_t keeps bytes from 0x80 up from being sign-extended into the higher bits.
  auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// A channel of a pixel scaled to 8 bits by its mask.
uint8_t channel(uint32_t pixel, uint32_t mask) {
  // An empty mask has no lowest bit to find and would lead to a division by zero.
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  // A five-bit channel has a max of 31, so a value of 16 becomes 16 * 255 / 31 = 131.
  return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

bool display_start(PrivateDisplay* display, const char* screen) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Xvfb writes the display number it took to the descriptor once it accepts clients.
  display->server = child_start({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                 "-nolisten", "tcp"},
                                {});
  // With this copy of the write end closed, the read below sees the end of the pipe if the server
  // exits without writing a number.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 20 s limit applies to each wait for a byte, not to the whole start.
  while (poll(&p, 1, 20000) > 0) {
    char c;
    ssize_t n = read(fds[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    display_stop(display);
    return false;
  }
  display->name = ":" + number;
  return true;
}

void display_stop(PrivateDisplay* display) {
  child_signal(display->server, SIGTERM);
  child_wait(&display->server, 10);
  display->name.clear();
}

unsigned long display_find_window(const PrivateDisplay& display, const std::string& name) {
  std::string out = run_output("DISPLAY=" + display.name + " xdotool search --name '^" + name + "$' 2>/dev/null");
  // Only the first id is parsed, and empty output gives 0.
  return std::strtoul(out.c_str(), nullptr, 10);
}

bool display_window_pixel(const PrivateDisplay& display, unsigned long window, int x, int y, uint8_t rgb[3],
                          int* width, int* height) {
  std::string xwd =
      run_output("xwd -silent -display " + display.name + " -id " + std::to_string(window) + " 2>/dev/null");
  // The XWD header: 25 big-endian words, then the window name, then the colour map.
  if (xwd.size() < 100) return false;
  uint32_t header_size = be32(xwd, 0), format = be32(xwd, 8), w = be32(xwd, 16), h = be32(xwd, 20);
  uint32_t byte_order = be32(xwd, 28), bpp = be32(xwd, 44), line = be32(xwd, 48);
  uint32_t red = be32(xwd, 56), green = be32(xwd, 60), blue = be32(xwd, 64), colours = be32(xwd, 76);
  // The size is stored before the checks, so a caller gets it even when the pixel lies outside.
  if (width) *width = int(w);
  if (height) *height = int(h);
  if (format != 2 || (bpp != 32 && bpp != 24) || x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h) return false;
  // The pixels follow the header and 12 bytes per colour. With a header of 100, no colours, lines
  // of 256 bytes and 32 bits per pixel, pixel (2, 1) is at 100 + 256 + 8 = 364.
  size_t at = size_t(header_size) + size_t(colours) * 12 + size_t(y) * line + size_t(x) * (bpp / 8);
  if (at + bpp / 8 > xwd.size()) return false;
  uint32_t pixel = 0;
  for (uint32_t i = 0; i < bpp / 8; i++) {
    uint32_t byte = uint8_t(xwd[at + i]);
    // Byte order 0 puts the lowest byte first; otherwise the first byte is the highest.
    pixel |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (bpp / 8 - 1 - i));
  }
  rgb[0] = channel(pixel, red);
  rgb[1] = channel(pixel, green);
  rgb[2] = channel(pixel, blue);
  return true;
}
