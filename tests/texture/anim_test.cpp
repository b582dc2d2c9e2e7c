// "ANIM1" sequences on the CPU: reading well-formed and malformed files, and which image
// each time shows.
#include <cstring>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "texture/texture_fixture.h"

namespace {

// Reads text sequences through anim_read and checks either the parsed record or the refusal with
// its log text, then asks anim_image_at which image a given time shows. The reading half writes
// each sequence into a temporary data folder, consumes the ANIM1 token itself and hands the open
// file on. The choosing half works on records filled in by hand, so it touches neither files nor
// pixels.
std::string w7(int w, int h, std::vector<uint8_t> colour) {
  return mkdata_wimg(w, h, 4, solid_pixels(w, h, colour).data());
}

class AnimRead : public ::testing::Test {
 protected:
  void SetUp() override { log_capture_start(); }
  TextureData data;

  // Reads the file as tex_load does: its first token, then the rest.
  AnimTexture* read(const std::string& text) {
    data.put("a.seq", text);
    File* f = fs_open("@a.seq", "rb");
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    // Fifteen characters from %15s and the terminator fill the buffer exactly.
    char token[16] = {};
    EXPECT_EQ(fs_scanf(f, "%15s", token), 1);
    EXPECT_STREQ(token, "ANIM1");
    // Reading resumes right after the token, so the numbers may follow on the same line or the
    // next. The file is closed here even when the sequence is refused.
    AnimTexture* anim = anim_read(f);
    fs_close(f);
    return anim;
  }
};

TEST_F(AnimRead, InlineAndFileImagesWithTheirSequence) {
  data.put_solid_png("frames/blue.png", 2, 2, {0, 0, 255, 255});
  // Three frames, two images, 10 time units a frame, looping. The spaces before the file name and
  // the blanks after it must not become part of the name.
  AnimTexture* anim =
      read("ANIM1\n3 2 10 1\n1 0 1\n" + w7(2, 2, {255, 0, 0, 255}) + "\nPNG   @frames/blue.png  \t\n");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->length, 3);
  EXPECT_EQ(anim->image_count, 2);
  EXPECT_EQ(anim->frame_duration, 10);
  EXPECT_EQ(anim->loop, 1);
  EXPECT_EQ(anim->shown, 1);  // the first frame's image
  EXPECT_EQ(anim->stopped, 0);
  EXPECT_EQ(anim->sequence[0], 1);
  EXPECT_EQ(anim->sequence[2], 1);
  EXPECT_EQ(anim->images[0].pixels[0], 255);
  EXPECT_EQ(anim->images[1].pixels[2], 255);
  EXPECT_EQ(anim->images[1].bytes_per_pixel, 4);
  EXPECT_EQ(anim->images[1].width, 2);
  anim_free(anim);
}

TEST_F(AnimRead, MalformedFilesAreRefusedWithTheirMessage) {
  // Each picture differs from the 2 x 2 RGBA red image in one respect, size or channel count, so
  // each mismatch case can fail for its own reason only.
  data.put_solid_png("big.png", 4, 4, {0, 0, 255, 255});
  data.put_solid_png("rgb.png", 2, 2, {0, 0, 255});
  const std::string red = w7(2, 2, {255, 0, 0, 255});
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // null: refused without one
  } cases[] = {
      {"three numbers", "ANIM1 1 1 10\n", nullptr},
      {"no frames", "ANIM1 0 1 10 1\n" + red, nullptr},
      {"no images", "ANIM1 1 0 10 1\n0\n", nullptr},
      {"duration 0", "ANIM1 1 1 0 1\n0\n" + red, nullptr},
      {"negative duration", "ANIM1 1 1 -4 1\n0\n" + red, nullptr},
      {"a billion frames", "ANIM1 1000000000 1 10 1\n0\n", nullptr},
      {"a million images", "ANIM1 1 1000000 10 1\n0\n", nullptr},
      {"sequence cut short", "ANIM1 3 1 10 1\n0 0", nullptr},
      {"index out of range", "ANIM1 2 2 10 1\n0 2\n" + red + "\n" + red, nullptr},
      {"negative index", "ANIM1 1 1 10 1\n-1\n" + red, nullptr},
      {"unknown frame kind", "ANIM1 2 2 10 1\n0 1\n" + red + "\nJPG x.jpg\n", "Error reading .seq frame 1\n"},
      {"broken inline image", "ANIM1 1 1 10 1\n0\nW7\nx\n", "Error reading .seq frame 0\n"},
      {"images missing", "ANIM1 1 2 10 1\n0\n" + red, nullptr},
      {"file name at the end", "ANIM1 1 1 10 1\n0\nPNG", "EOF while reading .seq\n"},
      {"unreadable file", "ANIM1 1 1 10 1\n0\nPNG  @missing.png\n", "Can't read @missing.png\n"},
      {"other size", "ANIM1 2 2 10 1\n0 1\n" + red + "\nPNG @big.png\n", "Width/height mismatch reading .seq\n"},
      {"other depth", "ANIM1 2 2 10 1\n0 1\n" + red + "\nPNG @rgb.png\n", "Depth mismatch reading .seq\n"},
  };
  for (const Case& c : cases) {
    // A fresh mark for each case keeps the messages of earlier refusals out of the comparison.
    size_t mark = log_mark();
    AnimTexture* anim = read(c.text);
    EXPECT_EQ(anim, nullptr) << c.what;
    anim_free(anim);
    // A null message is a demand too: the log must then stay empty.
    if (c.message)
      EXPECT_NE(log_since(mark).find(c.message), std::string::npos) << c.what << ": " << log_since(mark);
    else
      EXPECT_EQ(log_since(mark), "") << c.what;
  }
}

// An animation of images 0..n-1 shown in that order (no pixels: choosing needs none).
struct Sequence {
  // Zeroed, so start is 0 and the times in the tests count from 0 unless a test sets it.
  AnimTexture anim{};
  // Room for eight entries, which the longest initialiser list must not exceed.
  int32_t frames[8];
  Sequence(std::initializer_list<int32_t> seq, int duration, int loop) {
    int n = 0;
    for (int32_t i : seq) frames[n++] = i;
    anim.length = n;
    anim.frame_duration = duration;
    anim.loop = loop;
    // Points into this same object: a copied Sequence would still refer to the frames of the
    // original.
    anim.sequence = frames;
  }
};

TEST(AnimFrames, LoopingAndHoldingTheLastFrame) {
  Sequence looping({0, 1, 2}, 10, 1), once({0, 1, 2}, 10, 0);
  struct Case {
    int32_t time;
    int looping, once;
  } cases[] = {
      {0, 0, 0}, {9, 0, 0}, {10, 1, 1}, {19, 1, 1}, {20, 2, 2}, {29, 2, 2}, {30, 0, 2}, {45, 1, 2}, {1000, 1, 2},
  };
  // At time 45 four whole frames have passed: 4 mod 3 gives image 1 when looping, while the other
  // sequence rests on image 2.
  for (const Case& c : cases) {
    EXPECT_EQ(anim_image_at(&looping.anim, c.time), c.looping) << "time " << c.time;
    EXPECT_EQ(anim_image_at(&once.anim, c.time), c.once) << "time " << c.time;
  }
}

TEST(AnimFrames, TimesBeforeTheStartShowTheFirstFrame) {
  // The first frame shows image 2, so a result of 2 means the first frame and cannot be confused
  // with a default of 0.
  Sequence s({2, 0, 1}, 5, 1);
  s.anim.start = 100;
  EXPECT_EQ(anim_image_at(&s.anim, 0), 2);
  EXPECT_EQ(anim_image_at(&s.anim, 99), 2);
  EXPECT_EQ(anim_image_at(&s.anim, 105), 0);
  // Far apart times do not overflow.
  s.anim.start = INT32_MIN;
  // The distance is 4294967295, more than int32_t holds. Only a non-negative index is asked for,
  // not a particular image.
  EXPECT_GE(anim_image_at(&s.anim, INT32_MAX), 0);
}

}  // namespace
