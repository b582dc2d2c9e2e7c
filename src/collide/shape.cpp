// The ".shp" reader and the run-long cache of master shapes.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "collide/collide.h"
#include "fs/fs.h"
#include "util/util.h"

namespace {

// Parses sphere lists into single-block shapes and finds them again by file name. The cache stores
// pointers, so its growth never moves a shape that a caller holds. Masters and instances share one
// layout, which lets an instance be made by copying the block and then relinking its inner
// pointers.
GrowArray shape_cache;  // of const Shape*, created on the first request

// Two spheres and the name "a.shp" need the record, two sphere entries and 6 bytes, the last for
// the closing zero.
size_t shape_block_size(int32_t sphere_count, size_t name_length) {
  return sizeof(Shape) + sizeof(ShapeSphere) * static_cast<size_t>(sphere_count) + name_length + 1;
}

// Points the block's own name and sphere array into the block.
void shape_link(Shape* shape) {
  // sphere_count must be set before this runs, because the name's position depends on it. The name
  // comes last as characters need no alignment.
  char* bytes = reinterpret_cast<char*>(shape);
  shape->spheres = reinterpret_cast<ShapeSphere*>(bytes + sizeof(Shape));
  shape->name = bytes + sizeof(Shape) + sizeof(ShapeSphere) * static_cast<size_t>(shape->sphere_count);
}

// The finite test is needed because %f also accepts text such as "nan" and "inf".
int read_value(File* file, float* value) { return fs_scanf(file, "%f", value) == 1 && std::isfinite(*value); }

int read_sphere(File* file, ShapeSphere* s) {
  for (float& c : s->centre)
    if (!read_value(file, &c)) return 0;
  if (fs_scanf(file, "%f %f %f %f", &s->radius, &s->friction, &s->stiffness, &s->damping) != 4) return 0;
  return std::isfinite(s->radius) && std::isfinite(s->friction) && std::isfinite(s->stiffness) &&
         std::isfinite(s->damping);
}

}  // namespace

Shape* shape_read(File* file, const char* name) {
  int32_t count = 0;
  // The count is checked before it sizes the allocation.
  if (fs_scanf(file, "%d", &count) != 1 || count < 0 || count > SHAPE_MAX_SPHERES) return nullptr;
  const size_t name_length = std::strlen(name);
  Shape* shape = static_cast<Shape*>(mem_alloc_or_exit(shape_block_size(count, name_length)));
  shape->sphere_count = count;
  shape->master = nullptr;
  shape_link(shape);
  std::memcpy(const_cast<char*>(shape->name), name, name_length + 1);
  float bound = 0;
  for (int32_t i = 0; i < count; i++) {
    ShapeSphere& s = shape->spheres[i];
    if (!read_sphere(file, &s)) {
      std::free(shape);
      return nullptr;
    }
    // A centre at (3, 4, 0) with radius 2 reaches 5 + 2 = 7 from the body's origin.
    const float reach = std::sqrt(s.centre[0] * s.centre[0] + s.centre[1] * s.centre[1] + s.centre[2] * s.centre[2]) + s.radius;
    if (reach > bound) bound = reach;
  }
  shape->bound_radius = bound;
  return shape;
}

const Shape* shape_load(const char* file_name) {
  if (!file_name) return nullptr;
  if (!shape_cache.data) grow_array_init(&shape_cache, sizeof(const Shape*));
  const Shape* const* cached = grow_array_items<const Shape*>(shape_cache);
  for (int32_t i = 0; i < shape_cache.count; i++)
    if (std::strcmp(cached[i]->name, file_name) == 0) return cached[i];
  File* file = fs_open(file_name, "rb");
  if (!file) return nullptr;
  Shape* shape = shape_read(file, file_name);
  // Closed before the result is tested, so a malformed file is closed too.
  fs_close(file);
  if (!shape) return nullptr;
  // A cache that cannot grow still hands out the master, which then stays uncached.
  const Shape* master = shape;
  velk_array_append(&shape_cache, &master);
  return master;
}

Shape* shape_instance_create(const char* file_name) {
  const Shape* master = shape_load(file_name);
  if (!master) return nullptr;
  const size_t size = shape_block_size(master->sphere_count, std::strlen(master->name));
  Shape* instance = static_cast<Shape*>(mem_alloc_or_exit(size));
  // The copied pointers still aim into the master until shape_link redirects them; without that,
  // moving the instance's spheres would change the master.
  std::memcpy(instance, master, size);
  shape_link(instance);
  instance->master = master;
  return instance;
}

const char* shape_name(const Shape* shape) { return shape->name; }

float shape_bound_radius(const Shape* shape) { return shape->bound_radius; }
