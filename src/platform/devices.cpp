#include "platform/velk.h"

// The fatal paths end the program right after this, so the window goes without ceremony
// beyond its own log lines. Audio joins here once it exists.
void velk_close_devices() { velk_gl_close(velk_gl_window()); }
