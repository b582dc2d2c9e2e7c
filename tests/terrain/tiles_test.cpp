// "tileinfo" and "texturelist" readers and the transition descriptors.
#include <cmath>
#include <memory>
#include <string>

#include "fs/fs_fixture.h"
#include "support/message_watch.h"
#include "terrain/terrain.h"

namespace {

// Feeds text to one of the two tile list readers through the real file layer and looks at the
// record it fills.
class TileTypes : public DataFolders {
 protected:
  std::unique_ptr<Terrain> t = std::make_unique<Terrain>();

  // The record is cleared before each parse, so a test may call this repeatedly without seeing
  // tiles from an earlier text. A failed ASSERT here only leaves this helper, not the test that
  // called it.
  void parse(const std::string& name, const std::string& text) {
    put_installed("t/" + name, text);
    File* f = fs_open(("@t/" + name).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    *t = Terrain{};
    if (name == "tileinfo")
      tileinfo_parse(t.get(), f);
    else
      texturelist_parse(t.get(), f);
    fs_close(f);
  }
};

TEST_F(TileTypes, FrictionAndRollingPointsAreSortedClampedAndCounted) {
  // Lines describe the tile being built, and "addtile" stores it and starts the next from the
  // defaults. The four tiles have, in order, unsorted points, a clamped point, no points, and nine
  // points for eight slots.
  parse("tileinfo",
        "friction 0.6 40\n"
        "friction 0.9 5\n"
        "roll_resist 2 3 10\n"
        "roll_resist -1 4 0\n"
        "addtile\n"
        "friction -1 0\n"
        "addtile\n"
        "addtile\n"
        "friction 1 1\nfriction 1 2\nfriction 1 3\nfriction 1 4\n"
        "friction 1 5\nfriction 1 6\nfriction 1 7\nfriction 1 8\nfriction 1 9\n"
        "addtile\n");
  ASSERT_EQ(t->tile_count, 4);
  EXPECT_FLOAT_EQ(t->friction[0][0], 0.9f);
  EXPECT_FLOAT_EQ(t->friction[0][1], 0.6f);
  EXPECT_FLOAT_EQ(t->friction_key[0][0], 5);
  EXPECT_FLOAT_EQ(t->friction_key[0][1], 40);
  // Slots without a point keep key 0 and friction 1. A real point cannot have key 0, since its key
  // is raised to TILE_MIN_SPEED_KEY.
  for (int k = 2; k < 8; k++) {
    EXPECT_EQ(t->friction_key[0][k], 0);
    EXPECT_EQ(t->friction[0][k], 1.0f);
  }
  // Keys 10 and 2^-20: the clamped one sorts first, its first value clamped to 0.
  EXPECT_FLOAT_EQ(t->roll_resist_key[0][0], TILE_MIN_SPEED_KEY);
  EXPECT_FLOAT_EQ(t->roll_resist[0][0][0], 0);
  EXPECT_FLOAT_EQ(t->roll_resist[0][0][1], 4);
  EXPECT_FLOAT_EQ(t->roll_resist[0][1][0], 2);
  // The third slot is unused, so it has key 0 and the default pair (5, 15).
  EXPECT_FLOAT_EQ(t->roll_resist_key[0][2], 0);
  EXPECT_FLOAT_EQ(t->roll_resist[0][2][0], 5);
  EXPECT_FLOAT_EQ(t->roll_resist[0][2][1], 15);

  // For "friction -1 0" the negative friction becomes 0 and the zero key becomes the smallest
  // allowed one, so the point still counts as used.
  EXPECT_FLOAT_EQ(t->friction[1][0], 0);
  EXPECT_FLOAT_EQ(t->friction_key[1][0], TILE_MIN_SPEED_KEY);
  // A tile without points: 1.0 at key 1.0, (5, 15) at key 1.0, default erosion, no roost.
  EXPECT_FLOAT_EQ(t->friction[2][0], 1.0f);
  EXPECT_FLOAT_EQ(t->friction_key[2][0], 1.0f);
  EXPECT_FLOAT_EQ(t->roll_resist_key[2][0], 1.0f);
  const float erosion[6] = {1, 100, 200, 8, 8, 0.25f};
  for (int k = 0; k < 6; k++) EXPECT_FLOAT_EQ(t->erosion[2][k], erosion[k]);
  for (int r = 0; r < 4; r++) EXPECT_EQ(t->roost[2][r].mode, 0);
  // The ninth point is dropped.
  EXPECT_FLOAT_EQ(t->friction_key[3][7], 8);
}

TEST_F(TileTypes, MalformedLinesWarnAndKeepTheDefaults) {
  MessageWatch log;
  parse("tileinfo",
        "  \t\n"
        "\r\n"
        "friction 0.5\n"
        "roll_resist a b c\n"
        "erode_depth deep\n"
        "erode_radius 3.5\n"
        "wobble 3\n"
        "friction 1 1\nfriction 1 2\nfriction 1 3\nfriction 1 4\nfriction 1 5\nfriction 1 6\nfriction 1 7\nfriction 1 8\n"
        "friction 1 9\n"
        "roost count=1\nroost count=2\nroost count=3\nroost count=4\nroost count=5\n"
        "addtile\n"
        "texture never-stored.png\n");
  // The texture line at the end has no "addtile" after it, so it adds no second tile.
  ASSERT_EQ(t->tile_count, 1);
  // "deep" is not a number, so the depth stays at its default 1, while the valid radius on the
  // next line is taken.
  EXPECT_FLOAT_EQ(t->erosion[0][EROSION_DEPTH], 1);
  EXPECT_FLOAT_EQ(t->erosion[0][EROSION_RADIUS], 3.5f);
  // A tile has four roost slots. The fifth line is refused with a warning and does not overwrite
  // the last slot, which still has count 4.
  EXPECT_FLOAT_EQ(t->roost[0][3].count, 4);
  const std::string text = log.text();
  for (const char* m : {"tileinfo warning: bad friction parameters", "tileinfo warning: bad roll_resist parameters",
                        "tileinfo warning: bad erode_depth", "tileinfo warning: Unknown identifier 'wobble'",
                        "tileinfo warning: too many friction points", "tileinfo warning: too many roost types"})
    EXPECT_NE(text.find(m), std::string::npos) << m;
}

TEST_F(TileTypes, RoostTokens) {
  MessageWatch log;
  parse("tileinfo",
        "roost count=20 \"texture=@my roost.png\" r=128 fade_a=512 splash=1 size=oops\tdig=2.5 a=-1 spin=3\n"
        "roost\n"
        "addtile\n");
  ASSERT_EQ(t->tile_count, 1);
  const RoostType& r = t->roost[0][0];
  // splash=1 makes the mode 2. A roost line without it gets mode 1, and a slot with no line stays
  // at 0.
  EXPECT_EQ(r.mode, 2);
  EXPECT_FLOAT_EQ(r.count, 20);
  // The quotes stand around the whole token, which lets the value contain a space.
  EXPECT_STREQ(r.texture_name, "@my roost.png");
  EXPECT_EQ(r.color[0], 128);
  EXPECT_EQ(r.color[1], 255);
  EXPECT_EQ(r.color[3], 255);  // -1 keeps its low 8 bits
  EXPECT_EQ(r.fade[3], 4);
  EXPECT_FLOAT_EQ(r.dig, 2.5f);
  EXPECT_FLOAT_EQ(r.size, 0);  // what strtod gave
  // The second roost line starts from the defaults.
  const RoostType& d = t->roost[0][1];
  EXPECT_EQ(d.mode, 1);
  EXPECT_STREQ(d.texture_name, "@roost.png");
  EXPECT_FLOAT_EQ(d.fast_angle, 0.19634955f);
  EXPECT_EQ(d.fade[3], 254);
  EXPECT_EQ(t->roost[0][2].mode, 0);
  const std::string text = log.text();
  EXPECT_NE(text.find("tileinfo warning: bad size"), std::string::npos);
  EXPECT_NE(text.find("tileinfo warning: unknown roost parameter 'spin=3'"), std::string::npos);
}

TEST_F(TileTypes, DescriptorsFromTextureNames) {
  // The folder part or '@' in front of the name must not matter: each of the three forms gives the
  // same descriptors.
  for (const char* folder : {"", "tiles/", "@"}) {
    std::string text;
    for (const char* n : {"dirt.png", "grass.png", "dirt-grass-0110.png", "dirt-alt2.png", "dirt-mud-0110.png",
                          "rock.png", "grass-dirt-01x1.png"})
      text += std::string("texture ") + folder + n + "\naddtile\n";
    // An eighth tile with no texture line, to see what a tile without a name gets.
    text += "addtile\n";
    parse("tileinfo", text);
    ASSERT_EQ(t->tile_count, 8);
    EXPECT_EQ(t->tile_descriptor[0], 0) << folder;
    EXPECT_EQ(t->tile_descriptor[1], (1 << 16) | (1 << 8));
    // Types 0 and 1 with the digits 0110, which is binary 6.
    EXPECT_EQ(t->tile_descriptor[2], (0 << 16) | (1 << 8) | 6);
    // "alt" followed by a digit marks another picture of the same type, so this equals plain dirt
    // and not a type 3 of its own.
    EXPECT_EQ(t->tile_descriptor[3], 0);
    // There is no "mud" among the tiles, so the second component cannot be resolved.
    EXPECT_EQ(t->tile_descriptor[4], -256);
    EXPECT_EQ(t->tile_descriptor[5], (5 << 16) | (5 << 8));
    // The 'x' is not a binary digit, so the four bits count as 0 although two of the others are 1.
    // The types are still taken from the name.
    EXPECT_EQ(t->tile_descriptor[6], (1 << 16) | (0 << 8));
    EXPECT_EQ(t->tile_descriptor[7], (7 << 16) | (7 << 8));  // no texture name
  }
}

TEST_F(TileTypes, MatchNameDirectly) {
  // "dirtier" begins with "dirt", so a match on the prefix alone would confuse types 0 and 2.
  const char* names[] = {"dirt.png", "grass.png", "dirtier.png"};
  // A match holds the first type from bit 16 up, the second in bits 8 to 15 and the digits below.
  // The result is -1 when the first component is unknown or stands alone, and -256 when the first
  // is known but the second is not usable.
  const struct {
    const char* name;
    int expected;
  } cases[] = {
      {"dirt-grass-1000.png", (0 << 16) | (1 << 8) | 8},
      {"dirtier-dirt-0001.png", (2 << 16) | (0 << 8) | 1},
      {"grass-dirt-11", (1 << 16) | (0 << 8)},  // bits cut short by the end of the name
      {"grass-dirt", -256},                     // no '-' after the second component
      {"grass", -1},
      {"mud-grass-0000.png", -1},
      {"grass-alt", -256},
      {"grass-alt7", (1 << 16) | (1 << 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(tileinfo_match_tile_name(c.name, names, 3), c.expected) << c.name;
}

TEST_F(TileTypes, TexturelistLines) {
  // A line is either a bare name or friction, two rolling resistance values and a name. The text
  // mixes both with a CRLF ending, an empty line, a line of blanks and a last line without a
  // newline.
  parse("texturelist", "0.8 5 20 tiles/dirt.png\r\n\n   \ngrass.png\n0.5 1 2 rock.png");
  ASSERT_EQ(t->tile_count, 3);
  EXPECT_STREQ(t->tile_texture_name[0], "@tiles/dirt.png");
  EXPECT_STREQ(t->tile_texture_name[1], "@grass.png");
  EXPECT_STREQ(t->tile_texture_name[2], "@rock.png");  // no newline: nothing lost
  // The line's values go into all eight slots, but only the first gets a key, 1, so the tile has a
  // single point. A bare name gets friction 1 and the default resistance.
  for (int k = 0; k < 8; k++) {
    EXPECT_FLOAT_EQ(t->friction[0][k], 0.8f);
    EXPECT_FLOAT_EQ(t->roll_resist[0][k][0], 5);
    EXPECT_FLOAT_EQ(t->roll_resist[0][k][1], 20);
    EXPECT_FLOAT_EQ(t->friction[1][k], 1.0f);
    EXPECT_FLOAT_EQ(t->roll_resist[1][k][1], 15);
  }
  EXPECT_FLOAT_EQ(t->friction_key[0][0], 1);
  EXPECT_FLOAT_EQ(t->friction_key[0][1], 0);
  // Here each tile gets one default roost, whereas "tileinfo" gives none unless a roost line asks
  // for it.
  EXPECT_EQ(t->roost[0][0].mode, 1);
  EXPECT_STREQ(t->roost[0][0].texture_name, "@roost.png");
  EXPECT_EQ(t->roost[0][1].mode, 0);
  EXPECT_EQ(t->tile_descriptor[2], (2 << 16) | (2 << 8));
}

// The highest index is then 255, the largest that fits the 8 bits between the two types' places in
// a descriptor. Entries past the limit are dropped and the first 256 stay.
TEST_F(TileTypes, AtMost256Tiles) {
  std::string list, info;
  for (int k = 0; k < 300; k++) {
    list += "t" + std::to_string(k) + ".png\n";
    info += "addtile\n";
  }
  parse("texturelist", list);
  EXPECT_EQ(t->tile_count, 256);
  EXPECT_STREQ(t->tile_texture_name[255], "@t255.png");
  parse("tileinfo", info);
  EXPECT_EQ(t->tile_count, 256);
}

}  // namespace
