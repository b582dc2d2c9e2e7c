// The File object on plain files: line and block reads, seeking, writing, folders made
// for writes, replacing writes and the data names that are refused.
#include <unistd.h>

#include "fs/fs_fixture.h"

namespace {

using FileTest = DataFolders;

TEST_F(FileTest, GetsSplitsLongLinesAndStopsAtTheEnd) {
  std::string long_line(2000, 'q');
  std::string path = tmp.write("lines.txt", long_line + "\nlast");
  File* f = fs_open(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buffer[1024];
  // A buffer of 1024 takes 1023 characters and the terminator, so the 2000-character line comes in
  // two parts: 1023, then the other 977 with the newline.
  ASSERT_EQ(fs_gets(f, buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), long_line.substr(0, 1023));
  ASSERT_EQ(fs_gets(f, buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), long_line.substr(1023) + "\n");
  // Size 1 has room for the terminator alone: the call succeeds, takes nothing from the file, and
  // "last" is still there for the next one.
  EXPECT_EQ(fs_gets(f, buffer, 1), buffer);
  EXPECT_STREQ(buffer, "");
  ASSERT_EQ(fs_gets(f, buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "last");
  EXPECT_EQ(fs_gets(f, buffer, sizeof buffer), nullptr);
  EXPECT_EQ(fs_getc(f), -1);
  fs_close(f);
}

TEST_F(FileTest, SeekMovesWithinTheDataOnly) {
  std::string path = tmp.write("seek.bin", "0123456789");
  File* f = fs_open(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char block[4] = {};
  EXPECT_EQ(fs_read(f, block, 0), 0);
  EXPECT_EQ(fs_seek(f, 7), 1);
  EXPECT_EQ(fs_getc(f), '7');
  int32_t value = 0;
  // After '7' the digits 8 and 9 are left, so the number read is 89 and runs into the end of the
  // file.
  EXPECT_EQ(fs_scanf(f, "%d", &value), 1);  // leaves the end pending
  EXPECT_EQ(value, 89);
  EXPECT_EQ(fs_seek(f, 2), 1);              // drops the pending byte
  EXPECT_EQ(fs_read(f, block, 3), 3);
  EXPECT_EQ(std::string(block, 3), "234");
  // A refused seek keeps the position: 2, 3 and 4 have been read, so '5' is next.
  EXPECT_EQ(fs_seek(f, -1), 0);
  EXPECT_EQ(fs_getc(f), '5');
  fs_close(f);
}

TEST_F(FileTest, WritesCreateMissingFoldersAndLandInTheUserFolder) {
  File* f = fs_open("@setups/deep/bike.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fs_putc(f, 'A'), 1);
  EXPECT_GE(fs_puts(f, "BC"), 0);
  EXPECT_EQ(fs_write(f, "DE", 2), 2);
  EXPECT_EQ(fs_printf(f, "%d-%s\n", 42, "x"), 5);
  EXPECT_EQ(fs_flush(f), 0);
  EXPECT_EQ(fs_close(f), 1);
  EXPECT_EQ(read_whole_file(user + "/setups/deep/bike.txt"), "ABCDE42-x\n");
  EXPECT_EQ(read_data("@setups/deep/bike.txt"), "ABCDE42-x\n");

  std::string plain = tmp / "a//b/c/file.txt";
  f = fs_open(plain.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fs_close(f);
  EXPECT_TRUE(std::filesystem::is_regular_file(tmp / "a/b/c/file.txt"));
}

TEST_F(FileTest, ReplacingWritesKeepTheOldFileUntilClosed) {
  put_user("config.txt", "old\n");
  // The new text reaches the name config.txt only at fs_close; even after fs_flush a reader still
  // gets the old file.
  File* f = fs_open_replacing("@config.txt", "w");
  ASSERT_NE(f, nullptr);
  fs_puts(f, "new\n");
  fs_flush(f);
  EXPECT_EQ(read_whole_file(user + "/config.txt"), "old\n");
  EXPECT_EQ(fs_close(f), 1);
  EXPECT_EQ(read_whole_file(user + "/config.txt"), "new\n");
  // Nothing but the file itself is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(user)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  f = fs_open_replacing((tmp / "fresh/made.txt").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fs_close(f), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(tmp / "fresh/made.txt"));

  // A plain file stands where the folder is needed, so the folder can't be made and the open
  // fails.
  tmp.write("blocker", "a file where a folder would go");
  EXPECT_EQ(fs_open_replacing((tmp / "blocker/x.txt").c_str(), "w"), nullptr);
  // Append and read modes are refused; the calls above that succeed use "w" and "wb".
  EXPECT_EQ(fs_open_replacing("@config.txt", "a"), nullptr);
  EXPECT_EQ(fs_open_replacing("@config.txt", "r"), nullptr);
}

TEST_F(FileTest, DataNamesThatLeaveTheDataFoldersAreRefused) {
  tmp.write("secret.txt", "outside");
  put_installed("inside.txt", "inside");
  // Seen from the installed folder, "@../secret.txt" would be the file just written, so
  // "<missing>" there means refused, not absent.
  for (const char* name : {"@../secret.txt", "@../../secret.txt", "@sub/../../secret.txt", "@..\\secret.txt"}) {
    EXPECT_EQ(read_data(name), "<missing>") << name;
    EXPECT_EQ(fs_open(name, "w"), nullptr) << name;
  }
  // One step up from the user folder xdg/Dorvane is xdg, where a write let through would have
  // landed.
  EXPECT_FALSE(std::filesystem::exists(tmp / "xdg/secret.txt"));
  EXPECT_EQ(read_data("@inside.txt"), "inside");
  EXPECT_EQ(read_data("@./inside.txt"), "inside");
  EXPECT_EQ(read_data("@..inside.txt"), "<missing>");  // a name, not a step up: simply absent
  // Plain paths are used as they are.
  EXPECT_EQ(read_data(installed + "/../secret.txt"), "outside");
}

TEST_F(FileTest, OverlongDataNamesAreRefusedNotCut) {
  // The name cut to the path limit would be this other, existing file.
  const size_t length = 511 - (installed + "/").size();
  // Fills the full path to exactly 511 characters. It is built from folders of 99 letters and a
  // slash because file systems limit the length of a single name; a length of 480 would give four
  // folders and a file name of 80 letters.
  std::string name;
  while (name.size() + 100 < length) name += std::string(99, 'n') + "/";
  name += std::string(length - name.size(), 'f');
  put_installed(name, "the wrong file");
  EXPECT_EQ(read_data("@" + name), "the wrong file");
  EXPECT_EQ(read_data("@" + name + "-longer"), "<missing>");
}

}  // namespace
