/*
 * Builds the list of display modes and picks one for fullscreen. velk_display_modes gathers the
 * host's modes once, has velk_display_modes_build filter them, and keeps the result in mode_list
 * for later calls. velk_display_set_mode passes that list and the desktop size to
 * velk_display_choose, records the choice in the window and then changes or restores the display.
 * Lists end with an all-zero entry, which is how readers find their end.
 */
#include "platform/host/host.h"
#include "platform/velk.h"

#include <climits>
#include <new>

namespace {

bool listed_depth(int bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

VelkDisplayMode* mode_list = nullptr;
bool modes_built = false;


}  // namespace

void velk_display_modes_build(const VelkSystemMode* desktop, const VelkSystemMode* modes, int count,
                              VelkDisplayMode* out, int out_capacity) {
  int n = 0;
  auto append = [&](const VelkSystemMode& m) {
    // One slot stays free for the closing zero entry: a capacity of 3 holds two modes, and further
    // ones are dropped.
    if (n < out_capacity - 1) out[n++] = {m.width, m.height, m.bits_per_pixel};
  };
  // The desktop mode goes in first, so its twin in the system's list is skipped below as already
  // seen.
  if (desktop) {
    const VelkSystemMode& d = *desktop;
    if (listed_depth(d.bits_per_pixel)) {
      append(d);
      velk_log("Registry mode is %dx%dx%d@%dhz\n", d.width, d.height, d.bits_per_pixel, d.refresh_hz);
    } else {
      velk_log("Registry mode is %dx%dx%d@%dhz (ignored)\n", d.width, d.height, d.bits_per_pixel,
               d.refresh_hz);
    }
  }
  for (int i = 0; i < count; i++) {
    const VelkSystemMode& m = modes[i];
    if (!listed_depth(m.bits_per_pixel)) {
      velk_log("Found mode %dx%dx%d@%dhz (ignored)\n", m.width, m.height, m.bits_per_pixel, m.refresh_hz);
      continue;
    }
    bool seen = false;
    for (int j = 0; j < n && !seen; j++)
      seen = out[j].width == m.width && out[j].height == m.height && out[j].bits_per_pixel == m.bits_per_pixel;
    if (seen) continue;  // the same mode at another refresh rate
    append(m);
    velk_log("Found mode %dx%dx%d@%dhz\n", m.width, m.height, m.bits_per_pixel, m.refresh_hz);
  }
  if (out_capacity > 0) out[n] = {0, 0, 0};
}

// Callers can get an empty list (no display yet), null (out of memory) or the kept list; only the
// last sets modes_built, so the other two cases are retried.
const VelkDisplayMode* velk_display_modes() {
  static const VelkDisplayMode no_modes[1] = {{0, 0, 0}};
  if (modes_built) return mode_list;
  // The menus list the modes before the window exists, so this may be the first contact.
  if (!host_video_open()) return no_modes;  // asked again once there is a display
  int count = host_display_mode_count();
  auto* system = new (std::nothrow) VelkSystemMode[count > 0 ? count : 1];
  // Two entries more than the host reports: one for the desktop mode, one for the closing zeros.
  auto* list = new (std::nothrow) VelkDisplayMode[count + 2];
  if (!system || !list) {
    delete[] system;
    delete[] list;
    return nullptr;  // tried again on the next call
  }
  int got = 0;
  // got moves on only after a successful query, so a failed entry is overwritten by the next.
  for (int i = 0; i < count; i++)
    if (host_display_mode(i, &system[got])) got++;
  VelkSystemMode desktop;
  bool have_desktop = host_desktop_mode(&desktop);
  velk_display_modes_build(have_desktop ? &desktop : nullptr, system, got, list, count + 2);
  delete[] system;
  mode_list = list;  // kept for the run
  modes_built = true;
  return mode_list;
}

int velk_desktop_size(int* width, int* height) {
  VelkSystemMode desktop;
  if (host_video_open() && host_desktop_mode(&desktop)) {
    *width = desktop.width;
    *height = desktop.height;
    return 1;
  }
  *width = 640;
  *height = 480;
  return 0;
}

// Picks the mode that covers the request with the least extra width plus height. For 800x600,
// 1024x768 wastes 392 and 832x624 wastes 56, so the latter wins; 640x480 is too small. On a tie
// the earlier entry stays. A zero side, or no mode large enough, leaves the desktop size.
VelkModeChoice velk_display_choose(const VelkDisplayMode* modes, int width, int height, bool have_desktop,
                                   int desktop_width, int desktop_height) {
  VelkModeChoice choice{desktop_width, desktop_height, false};
  if (width != 0 && height != 0 && modes) {
    long long best = LLONG_MAX;
    for (const VelkDisplayMode* m = modes; m->width || m->height || m->bits_per_pixel; m++) {
      if (m->width < width || m->height < height) continue;
      long long waste = (long long)(m->width - width) + (m->height - height);
      if (waste < best) {
        best = waste;
        choice.width = m->width;
        choice.height = m->height;
      }
    }
  }
  // With no known desktop mode the size passed in is only a fallback, so a change is requested
  // even if the sizes agree.
  choice.change = !have_desktop || choice.width != desktop_width || choice.height != desktop_height;
  return choice;
}

int velk_display_set_mode(VelkWindow* win, int width, int height) {
  int desktop_width, desktop_height;
  bool have_desktop = velk_desktop_size(&desktop_width, &desktop_height);
  VelkModeChoice c =
      velk_display_choose(velk_display_modes(), width, height, have_desktop, desktop_width, desktop_height);
  win->fullscreen_width = c.width;
  win->fullscreen_height = c.height;
  if (c.change) return host_display_change(win->native, c.width, c.height);
  host_display_restore(win->native);
  return 1;
}
