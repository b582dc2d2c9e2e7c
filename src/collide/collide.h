// Collisions of the bike parts, the rider and the placed objects: sphere-set shapes read
// from ".shp" files and cached for the run.
//
// Contract:
// - shape_load returns the run's read-only master for exactly this file name (compared
//   case-sensitively), reading the file on first request; null when the file is missing
//   or malformed (nothing is printed and nothing cached, so a later request reads the
//   file again). Masters live until the process ends.
// - A ".shp" file is the sphere count, then per sphere centre x, y, z, radius, friction,
//   stiffness and damping, numbers separated by any white space. A negative count, one
//   above SHAPE_MAX_SPHERES, a missing value or a value that is not finite fails the load.
//   shape_read parses one from an open File into a new block that no cache knows (the
//   caller frees it; the fuzzer uses it); null when malformed.
// - shape_instance_create copies a master into a new block owned by the caller (release
//   it with std::free); its spheres and name point into the copy, its master to the master.
// - contact_ground_height reads the terrain's height grid directly: the triangle of the
//   cell under (x, z), split along the diagonal the cell's parity picks; outside the grid
//   the edge heights continue. It equals terrain_height wherever both are defined.
// - Main thread only.
#pragma once
#include <cstdint>

struct Terrain;

// One sphere of a shape. A master holds the centre in its body's coordinates; the contact
// code overwrites an instance's centres with world positions.
struct ShapeSphere {
  float centre[3];  // ft
  float radius;     // ft
  float friction;   // mu against the terrain, and the smaller one against other spheres
  float stiffness;  // spring constant against other spheres
  float damping;    // damper constant against other spheres
};

// One memory block: this record, the sphere array, then the file name with its zero.
struct Shape {
  const char* name;
  int32_t sphere_count;
  ShapeSphere* spheres;
  const Shape* master;  // null in a master
  float bound_radius;   // max |centre| + radius over the spheres, 0 without spheres
};

// More spheres than any part or placed object needs; larger counts are refused unread.
constexpr int32_t SHAPE_MAX_SPHERES = 65536;

struct File;

const Shape* shape_load(const char* file_name);
Shape* shape_read(File* file, const char* name);
Shape* shape_instance_create(const char* file_name);
const char* shape_name(const Shape* shape);
float shape_bound_radius(const Shape* shape);

float contact_ground_height(const Terrain* terrain, float x, float z);
