// The "lighting" file, read without GL.
#include <cmath>
#include <string>

#include "fs/fs_fixture.h"
#include "support/message_watch.h"
#include "track/track.h"

namespace {

// The tests share one global lighting record, which read fills from a text and TearDown frees.
class LightingFile : public DataFolders {
 protected:
  void TearDown() override {
    lighting_free();
    DataFolders::TearDown();
  }
  void read(const std::string& text) {
    put_installed("lt/lighting", text);
    lighting_read("@lt/lighting");
  }
  // The index is not checked, so assert flares.count before calling this.
  static const LensFlare& flare(int k) { return grow_array_items<LensFlare>(lighting.flares)[k]; }
};

TEST_F(LightingFile, KeywordsSetTheirValues) {
  // Flare elements collect until a flare_vector or flare_point line closes them into one flare.
  // Here that makes a flare of two elements and a flare of one; the last element has no closing
  // line and is dropped, so the count is 2.
  read("sun_vector [0 2 0]\n"
       "\t sun_color [0.9 0.8 0.7]\n"
       "\n"
       "ambient [ 0.1 0.2 0.3 ]\n"
       "global_ambient [0.4 0.4 0.4]\n"
       "sky_n sky/north.png\n"
       "sky_env env.ppm \n"
       "flare_element [0.5 1] [1 0.5 0.25] 0.2 flare1.png\n"
       "flare_element [0 -1] [1 1 1] 0.1 flare2.png\n"
       "flare_vector [1 1 1]\n"
       "flare_element [0 0.5] [1 1 1] 0.3 flare3.png\n"
       "flare_point [10 20 30]\n"
       "fog [0.5 0.6 0.7] 0.002\n"
       "flare_element [0 0] [1 1 1] 1 dropped.png\n");
  EXPECT_FLOAT_EQ(lighting.sun_vector[0], 0);
  // The sun vector is scaled to length 1, so [0 2 0] is stored as [0 1 0].
  EXPECT_FLOAT_EQ(lighting.sun_vector[1], 1);
  EXPECT_FLOAT_EQ(lighting.sun_color[2], 0.7f);
  EXPECT_FLOAT_EQ(lighting.ambient[1], 0.2f);
  EXPECT_FLOAT_EQ(lighting.global_ambient[0], 0.4f);
  EXPECT_STREQ(lighting.sky_name[SKY_N], "sky/north.png");
  EXPECT_STREQ(lighting.sky_name[SKY_ENV], "env.ppm ");  // the value runs to the end of the line
  EXPECT_EQ(lighting.sky_name[SKY_E], nullptr);
  ASSERT_EQ(lighting.flares.count, 2);
  EXPECT_EQ(flare(0).element_count, 2);
  EXPECT_EQ(flare(0).is_direction, 1);
  EXPECT_FLOAT_EQ(flare(0).offset[0][0], 0.5f);
  EXPECT_FLOAT_EQ(flare(0).color[0][2], 0.25f);
  EXPECT_FLOAT_EQ(flare(0).size[1], 0.1f);
  EXPECT_STREQ(flare(0).texture_name[1], "flare2.png");
  EXPECT_FLOAT_EQ(flare(0).size[5], 1);  // unused elements keep their defaults
  EXPECT_EQ(flare(1).element_count, 1);
  EXPECT_EQ(flare(1).is_direction, 0);
  EXPECT_FLOAT_EQ(flare(1).source[2], 30);
  EXPECT_FLOAT_EQ(lighting.fog_color[1], 0.6f);
  // The file gives three fog components; the fourth is filled in as 1.
  EXPECT_FLOAT_EQ(lighting.fog_color[3], 1);
  EXPECT_FLOAT_EQ(lighting.fog_density, 0.002f);
}

TEST_F(LightingFile, OnlyFogLeavesTheDefaults) {
  read("fog [0.5 0.5 0.5] 0.01\n");
  EXPECT_FLOAT_EQ(lighting.ambient[0], 0.5f);
  EXPECT_FLOAT_EQ(lighting.global_ambient[2], 0.2f);
  // The default sun vector is [1 1 1], and it is normalised after reading even when the file never
  // mentions it: 1 / sqrt(3) is about 0.577.
  EXPECT_NEAR(lighting.sun_vector[0], 1 / std::sqrt(3.0f), 1e-6f);
  for (int k = 0; k < SKY_FACES; k++) EXPECT_EQ(lighting.sky_name[k], nullptr);
  EXPECT_FLOAT_EQ(lighting.fog_density, 0.01f);
  EXPECT_EQ(lighting.has_file, 1);
}

TEST_F(LightingFile, NinthElementIsIgnored) {
  std::string text;
  // The second offset holds the element's number, so the value 7 below proves that the first eight
  // were kept and the ninth did not overwrite the last one.
  for (int k = 0; k < 9; k++) text += "flare_element [0 " + std::to_string(k) + "] [1 1 1] 0.1 f.png\n";
  // Neither the surplus element nor the line with a two-part colour ends the reading: flare_point
  // is still reached and closes the flare.
  read(text + "flare_element [0 0] [1 1]\nflare_point [0 0 0]\n");
  ASSERT_EQ(lighting.flares.count, 1);
  EXPECT_EQ(flare(0).element_count, 8);
  EXPECT_FLOAT_EQ(flare(0).offset[7][1], 7);
}

// Values read before the unknown word stay and the final normalising still runs, so [0 0 3] ends
// as [0 0 1]. The fog line after it is never read and the density keeps its default 0.
TEST_F(LightingFile, UnknownKeywordStopsTheReading) {
  MessageWatch messages;
  read("sun_vector [0 0 3]\nshine brightly\nfog [1 0 0] 0.5\n");
  EXPECT_TRUE(messages.has("Error reading lighting: Unknown identifier 'shine'"));
  EXPECT_FLOAT_EQ(lighting.fog_density, 0);
  EXPECT_FLOAT_EQ(lighting.sun_vector[2], 1);
}

TEST_F(LightingFile, ZeroSunVectorStaysUsable) {
  // A zero vector has no length to divide by, so the result is the normalised default direction
  // instead.
  read("sun_vector [0 0 0]\n");
  for (int k = 0; k < 3; k++) EXPECT_NEAR(lighting.sun_vector[k], 1 / std::sqrt(3.0f), 1e-6f);
}

TEST_F(LightingFile, MissingFile) {
  // This first read sets a file flag and a fog density that the failed read must put back to their
  // defaults.
  read("fog [1 1 1] 0.3\n");
  lighting_read("@lt/none");
  EXPECT_EQ(lighting.has_file, 0);
  EXPECT_FLOAT_EQ(lighting.fog_density, 0);
  // Without a file the normalising step is skipped, so the raw default 1 remains instead of 0.577.
  EXPECT_FLOAT_EQ(lighting.sun_vector[0], 1);  // not normalised
  EXPECT_EQ(lighting.flares.count, 0);
}

}  // namespace
