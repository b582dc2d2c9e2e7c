// The run's one terrain record.
#include "terrain/terrain.h"

namespace {
Terrain the_terrain;
}

Terrain* terrain = &the_terrain;
