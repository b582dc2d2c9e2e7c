#include "platform/velk.h"

// Audio and the window register their closers here once they exist; until then a
// fatal path has nothing to close.
void velk_close_devices() {}
