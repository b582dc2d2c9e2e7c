// Shape files, the master cache and instances. The cache lives for the whole process, so
// every case uses file names of its own (absolute paths in a fresh temporary folder).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "collide/collide.h"
#include "fs/fs_fixture.h"

namespace {

using ShapeTest = DataFolders;

struct SphereValues {
  float x, y, z, radius, friction, stiffness, damping;
};

void expect_sphere(const ShapeSphere& s, const SphereValues& v) {
  EXPECT_FLOAT_EQ(s.centre[0], v.x);
  EXPECT_FLOAT_EQ(s.centre[1], v.y);
  EXPECT_FLOAT_EQ(s.centre[2], v.z);
  EXPECT_FLOAT_EQ(s.radius, v.radius);
  EXPECT_FLOAT_EQ(s.friction, v.friction);
  EXPECT_FLOAT_EQ(s.stiffness, v.stiffness);
  EXPECT_FLOAT_EQ(s.damping, v.damping);
}

TEST_F(ShapeTest, ReadsSpheresAcrossAnyWhiteSpaceAndIgnoresTheRest) {
  // Line breaks carry no meaning; what follows the last sphere is never read.
  const std::string path = tmp.write("two.shp",
                                     "2\n3 4\n0 0.5 0.8 25000\n2500\n"
                                     "\t-1.5  0.25 -0.125 0.75 1 100 10 trailing words 7\n");
  const Shape* shape = shape_load(path.c_str());
  ASSERT_NE(shape, nullptr);
  EXPECT_STREQ(shape_name(shape), path.c_str());
  EXPECT_EQ(shape->master, nullptr);
  ASSERT_EQ(shape->sphere_count, 2);
  expect_sphere(shape->spheres[0], {3, 4, 0, 0.5f, 0.8f, 25000, 2500});
  expect_sphere(shape->spheres[1], {-1.5f, 0.25f, -0.125f, 0.75f, 1, 100, 10});
  // |(3, 4, 0)| + 0.5 beats |(-1.5, 0.25, -0.125)| + 0.75.
  EXPECT_FLOAT_EQ(shape_bound_radius(shape), 5.5f);
  // The record, the spheres and the name share one block, in that order.
  const char* block = reinterpret_cast<const char*>(shape);
  EXPECT_EQ(reinterpret_cast<const char*>(shape->spheres), block + sizeof(Shape));
  EXPECT_EQ(shape->name, block + sizeof(Shape) + 2 * sizeof(ShapeSphere));
}

TEST_F(ShapeTest, NoSpheresGiveABoundOfZero) {
  const std::string path = tmp.write("empty.shp", "0\n");
  const Shape* shape = shape_load(path.c_str());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->sphere_count, 0);
  EXPECT_EQ(shape_bound_radius(shape), 0);
  // A sphere that reaches less far than the origin still leaves the bound at 0.
  const std::string inward = tmp.write("inward.shp", "1 0 0 0 -1 1 1 1");
  ASSERT_NE(shape_load(inward.c_str()), nullptr);
  EXPECT_EQ(shape_bound_radius(shape_load(inward.c_str())), 0);
}

TEST_F(ShapeTest, MalformedFilesFailAndAreReadAgainOnTheNextRequest) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"empty file", ""},
      {"no count", "spheres 1"},
      {"negative count", "-1 0 0 0 1 1 1 1"},
      {"absurd count", "2000000000 0 0 0 1 1 1 1"},
      {"one above the limit", "65537 0 0 0 1 1 1 1"},
      {"three of the four trailing values", "1 0 0 0 1 1 1"},
      {"a centre value missing", "1 0 0"},
      {"fewer spheres than counted", "2 0 0 0 1 1 1 1"},
      {"a word for a number", "1 0 zero 0 1 1 1 1"},
      {"an infinite centre", "1 1e99 0 0 1 1 1 1"},
      {"an infinite damping", "1 0 0 0 1 1 1 -1e60"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = tmp.write("bad" + std::to_string(n++) + ".shp", c.text);
    EXPECT_EQ(shape_load(path.c_str()), nullptr) << c.what;
    EXPECT_EQ(shape_instance_create(path.c_str()), nullptr) << c.what;
    // Nothing was cached: once the file is mended the same name loads.
    tmp.write(path.substr(tmp.path.size() + 1), "1 1 2 3 0.5 1 1 1");
    const Shape* mended = shape_load(path.c_str());
    ASSERT_NE(mended, nullptr) << c.what;
    EXPECT_FLOAT_EQ(mended->spheres[0].centre[2], 3) << c.what;
  }
}

TEST_F(ShapeTest, AMissingFileIsTriedAgain) {
  const std::string path = tmp / "later.shp";
  EXPECT_EQ(shape_load(path.c_str()), nullptr);
  EXPECT_EQ(shape_load(nullptr), nullptr);
  tmp.write("later.shp", "1 0 1 0 0.25 1 1 1");
  const Shape* shape = shape_load(path.c_str());
  ASSERT_NE(shape, nullptr);
  EXPECT_FLOAT_EQ(shape_bound_radius(shape), 1.25f);
}

TEST_F(ShapeTest, TheSameNameGivesTheSameMasterReadOnce) {
  const std::string path = tmp.write("once.shp", "1 0 0 1 0.5 1 1 1");
  const Shape* first = shape_load(path.c_str());
  ASSERT_NE(first, nullptr);
  // Changed or removed, the file is not read again for this name.
  tmp.write("once.shp", "1 0 0 9 0.5 1 1 1");
  EXPECT_EQ(shape_load(path.c_str()), first);
  std::remove(path.c_str());
  EXPECT_EQ(shape_load(path.c_str()), first);
  EXPECT_FLOAT_EQ(first->spheres[0].centre[2], 1);
  // Many more masters than the cache's first capacity keep their identities.
  std::vector<const Shape*> many;
  for (int i = 0; i < 40; i++)
    many.push_back(shape_load(tmp.write("many" + std::to_string(i) + ".shp", "1 0 0 " + std::to_string(i) + " 1 1 1 1").c_str()));
  for (int i = 0; i < 40; i++) {
    ASSERT_NE(many[i], nullptr);
    EXPECT_EQ(shape_load((tmp / ("many" + std::to_string(i) + ".shp")).c_str()), many[i]);
    EXPECT_FLOAT_EQ(many[i]->spheres[0].centre[2], float(i));
  }
  EXPECT_EQ(shape_load(path.c_str()), first);
}

TEST_F(ShapeTest, NamesDifferingInCaseAreDifferentEntries) {
  // Data names find the same file whatever their case, yet the cache compares exactly.
  put_installed("CaseShape.shp", "1 0 2 0 0.5 1 1 1");
  const Shape* upper = shape_load("@CaseShape.shp");
  const Shape* lower = shape_load("@caseshape.shp");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  EXPECT_STREQ(shape_name(upper), "@CaseShape.shp");
  EXPECT_STREQ(shape_name(lower), "@caseshape.shp");
  EXPECT_EQ(shape_load("@CaseShape.shp"), upper);
  EXPECT_EQ(shape_load("@caseshape.shp"), lower);
}

TEST_F(ShapeTest, InstancesArePrivateCopiesOfOneMaster) {
  const std::string path = tmp.write("inst.shp", "2 1 0 0 0.5 0.9 300 30 0 -2 0 0.25 0.7 200 20");
  const Shape* master = shape_load(path.c_str());
  ASSERT_NE(master, nullptr);
  Shape* a = shape_instance_create(path.c_str());
  Shape* b = shape_instance_create(path.c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(shape_load(path.c_str()), master);
  for (Shape* s : {a, b}) {
    EXPECT_EQ(s->master, master);
    EXPECT_EQ(s->sphere_count, 2);
    EXPECT_FLOAT_EQ(shape_bound_radius(s), 2.25f);
    // Spheres and name live in the instance's own block.
    const char* block = reinterpret_cast<const char*>(s);
    EXPECT_EQ(reinterpret_cast<const char*>(s->spheres), block + sizeof(Shape));
    EXPECT_EQ(s->name, block + sizeof(Shape) + 2 * sizeof(ShapeSphere));
    EXPECT_STREQ(shape_name(s), path.c_str());
    EXPECT_EQ(std::memcmp(s->spheres, master->spheres, 2 * sizeof(ShapeSphere)), 0);
  }
  EXPECT_NE(a->spheres, b->spheres);
  // The contact code writes world centres into an instance; nothing else sees them.
  a->spheres[1].centre[1] = 100;
  EXPECT_FLOAT_EQ(b->spheres[1].centre[1], -2);
  EXPECT_FLOAT_EQ(master->spheres[1].centre[1], -2);
  expect_sphere(b->spheres[0], {1, 0, 0, 0.5f, 0.9f, 300, 30});
  std::free(a);
  std::free(b);
  // An instance of an empty shape is a block of its own too.
  Shape* empty = shape_instance_create(tmp.write("inst0.shp", "0").c_str());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->sphere_count, 0);
  EXPECT_NE(empty->master, nullptr);
  std::free(empty);
}

}  // namespace
