// The data folders and the index: where the folders are, what the index holds, how
// archives are read and which copy of a name an open finds.
#include <sys/stat.h>
#include <unistd.h>

#include "fs/fs_fixture.h"
#include "mkdata/mkdata.h"

namespace {

using DataIndexTest = DataFolders;

// Copies the null-terminated list of the index into strings for the tests to search. A null list
// is recorded as a failure, but the loop still guards against it, so the caller goes on with an
// empty vector.
std::vector<std::string> names() {
  std::vector<std::string> out;
  const char* const* list = fs_list_names();
  EXPECT_NE(list, nullptr);
  for (; list && *list; list++) out.push_back(*list);
  return out;
}

// Compares exactly, case included, so it shows a name as the index stores it, not as an open would
// find it.
bool has_name(const std::string& name) {
  auto all = names();
  return std::find(all.begin(), all.end(), name) != all.end();
}

TEST_F(DataIndexTest, FoldersComeFromTheEnvironment) {
  EXPECT_EQ(std::string(fs_data_folder(0)), user + "/");
  EXPECT_EQ(std::string(fs_data_folder(1)), installed + "/");
  EXPECT_EQ(fs_data_folder(2), nullptr);
  EXPECT_EQ(fs_data_folder(-1), nullptr);

  // The installed folder when QV_HOME is empty or unset: the one holding the running program, here
  // the test binary.
  const std::string exe_folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  struct Case {
    const char* xdg;
    const char* home;
    const char* qv_home;
    std::vector<std::string> expected;
  };
  const std::string home = tmp / "home";
  // An empty or relative XDG_DATA_HOME gives way to .local/share under HOME. With neither variable
  // set there is no user folder, so the installed folder moves up to number 0, as in the third
  // case.
  const Case cases[] = {
      {"", home.c_str(), "", {home + "/.local/share/Dorvane/", exe_folder + "/"}},
      {"relative/data", home.c_str(), nullptr, {home + "/.local/share/Dorvane/", exe_folder + "/"}},
      {nullptr, nullptr, "/opt//qv\\data", {"/opt/qv/data/"}},
      {"/x//y/", nullptr, "/q", {"/x/y/Dorvane/", "/q/"}},
  };
  for (const Case& c : cases) {
    ScopedEnv a("XDG_DATA_HOME", c.xdg), b("HOME", c.home), q("QV_HOME", c.qv_home);
    // The folders are remembered once worked out, so each new environment needs a reset before it
    // shows.
    fs_reset();
    std::vector<std::string> got;
    for (int i = 0; fs_data_folder(i); i++) got.push_back(fs_data_folder(i));
    EXPECT_EQ(got, c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST_F(DataIndexTest, PathJoinNormalisesSeparators) {
  // Runs of separators shrink to one, backslashes turn into slashes and a trailing separator goes;
  // two empty parts give an empty string, not "/".
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"/a/", "/b"}, "/a/b"}, {{"a\\b\\", "c"}, "a/b/c"}, {{"//x///", "y//z"}, "/x/y/z"}, {{"", ""}, ""},
  };
  for (const auto& [in, expected] : cases) {
    char* joined = fs_path_join(in.first, in.second);
    EXPECT_STREQ(joined, expected);
    // The joined path belongs to the caller and is released with free.
    std::free(joined);
  }
  EXPECT_EQ(fs_path_join(nullptr, "x"), nullptr);
  EXPECT_EQ(fs_path_join("x", nullptr), nullptr);
}

TEST_F(DataIndexTest, UserFolderOverridesInstalledDataAndArchives) {
  put_installed("config.txt", "installed");
  put_user("config.txt", "user");
  put_installed("zzzz.kzf", mkdata_kzf({{"config.txt", "archive"}, {"only-archive.txt", "member"}}));
  EXPECT_EQ(read_data("@config.txt"), "user");
  EXPECT_EQ(read_data("@only-archive.txt"), "member");
  auto all = names();
  // Three sources hold config.txt, yet the merged index lists it once.
  EXPECT_EQ(std::count(all.begin(), all.end(), "config.txt"), 1);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST_F(DataIndexTest, IndexSearchIgnoresCaseInItsOrder) {
  put_installed("Track/Map.png", "map");
  put_installed("Same.txt", "plain file");
  // b.kzf is written before a.kzf, so "from a" below can't come from the order of creation.
  put_installed("b.kzf", mkdata_kzf({{"same.txt", "from b"}, {"both.txt", "from b"}}));
  put_installed("a.kzf", mkdata_kzf({{"both.txt", "from a"}, {"C.PNG.GZ", mkdata_gzip("inflated")}}));
  EXPECT_EQ(read_data("@track/map.png"), "map");   // the folder search misses, the index finds it
  EXPECT_EQ(read_data("@Track/Map.png"), "map");
  EXPECT_EQ(read_data("@SAME.TXT"), "plain file");  // folder files before archive members
  EXPECT_EQ(read_data("@BOTH.txt"), "from a");      // archives in the order of their names
  // A stored .gz name also answers to the name without its ending, and the data arrives inflated.
  EXPECT_EQ(read_data("@c.png"), "inflated");
  EXPECT_TRUE(has_name("C.PNG.GZ"));
  EXPECT_EQ(read_data("@nothing.txt"), "<missing>");
  // The index serves reading only.
  EXPECT_EQ(fs_open("@../b.kzf", "r"), nullptr);
}

TEST_F(DataIndexTest, ArchiveHeadersGiveNamesOffsetsAndSizes) {
  // Offsets follow the header: H + the sizes of the members before.
  const std::string gz = mkdata_gzip("png bytes");
  // Each header line is a size, white space and a name; a lone "-" ends the header. With H its
  // length, a/b.txt starts at H, c.png.gz at H + 10, x//y after the gzip bytes and x 12 bytes
  // later. The doubled slash is normalised, so x//y opens as x/y.
  std::string header = "10 a/b.txt\n" + std::to_string(gz.size()) + " c.png.gz\n12 x//y\n3\tx\n-\n";
  put_installed("hand.kzf", header + "0123456789" + gz + "twelve bytes" + "tab");
  EXPECT_EQ(read_data("@a/b.txt"), "0123456789");
  EXPECT_EQ(read_data("@c.png"), "png bytes");
  EXPECT_EQ(read_data("@x/y"), "twelve bytes");
  EXPECT_EQ(read_data("@x"), "tab");
  EXPECT_TRUE(has_name("c.png.gz"));
  EXPECT_FALSE(has_name("c.png"));
}

TEST_F(DataIndexTest, MembersAreBoundedAndSeekable) {
  put_installed("m.kzf", mkdata_kzf({{"first.bin", "ABCDEFGH"}, {"second.bin", "12345"}}));
  File* f = fs_open("@first.bin", "rb");
  ASSERT_NE(f, nullptr);
  char block[64];
  EXPECT_EQ(fs_read(f, block, sizeof block), 8);
  EXPECT_EQ(fs_getc(f), -1);
  EXPECT_EQ(fs_seek(f, 3), 1);
  EXPECT_EQ(fs_getc(f), 'D');
  EXPECT_EQ(fs_seek(f, 7), 1);
  EXPECT_EQ(fs_getc(f), 'H');
  // Offset 7 is the last valid one; 8, the size itself, is refused. The position stays behind 'H',
  // so the next fs_gets finds the end.
  EXPECT_EQ(fs_seek(f, 8), 0);
  char line[64];
  EXPECT_EQ(fs_gets(f, line, sizeof line), nullptr);
  fs_close(f);
}

TEST_F(DataIndexTest, MalformedArchivesAreDroppedAndTheRestLoads) {
  // Headers broken in different ways. past-end.kzf claims 4 bytes where 3 follow;
  // sum-past-32-bits.kzf has two sizes that each fit a signed 32-bit number while their sum,
  // 4294967294, does not.
  const std::pair<const char*, std::string> bad[] = {
      {"text.kzf", "abc\n-\n"},
      {"no-end-line.kzf", "3 a.txt\n-"},
      {"no-dash.kzf", "3 a.txt\n"},
      {"long-line.kzf", "3 " + std::string(1100, 'a') + "\n-\nabc"},
      {"negative.kzf", "-3 a.txt\n-\nabc"},
      {"past-end.kzf", "4 a.txt\n-\nabc"},
      {"huge.kzf", "99999999999 a.txt\n-\nabc"},
      {"sum-past-32-bits.kzf", "2147483647 a.txt\n2147483647 b.txt\n-\nabc"},
      {"no-name.kzf", "3\n-\nabc"},
      {"empty.kzf", ""},
  };
  for (const auto& [name, bytes] : bad) put_installed(name, bytes);
  put_installed("good.kzf", mkdata_kzf({{"good.txt", "fine"}}));
  put_installed("plain.txt", "plain");
  auto all = names();
  // A dropped archive is still listed as a plain file; only its members are absent.
  for (const auto& [name, bytes] : bad) EXPECT_TRUE(has_name(name)) << name;
  EXPECT_FALSE(has_name("a.txt"));
  EXPECT_FALSE(has_name("b.txt"));
  EXPECT_EQ(read_data("@good.txt"), "fine");
  EXPECT_EQ(read_data("@plain.txt"), "plain");
}

TEST_F(DataIndexTest, OnlyLowerCaseKzfFilesInFoldersAreArchives) {
  put_installed("UPPER.KZF", mkdata_kzf({{"from-upper.txt", "x"}}));
  put_installed(".kzf", mkdata_kzf({{"from-bare.txt", "x"}}));
  // A member that is itself an archive is listed but not unpacked.
  put_installed("outer.kzf", mkdata_kzf({{"inner.kzf", mkdata_kzf({{"from-inner.txt", "x"}})}}));
  EXPECT_TRUE(has_name("UPPER.KZF"));
  EXPECT_TRUE(has_name("inner.kzf"));
  EXPECT_FALSE(has_name("from-upper.txt"));
  EXPECT_FALSE(has_name("from-bare.txt"));
  EXPECT_FALSE(has_name("from-inner.txt"));
}

TEST_F(DataIndexTest, FolderLinksWorkAndLoopsEnd) {
  tmp.write("elsewhere/linked.txt", "via a link");
  put_installed("sub/file.txt", "x");
  ASSERT_EQ(symlink((tmp / "elsewhere").c_str(), (installed + "/link").c_str()), 0);
  // Both links lead back to the installed folder, one relative and one absolute, so a walk that
  // followed them without a check would list the same files over and over.
  ASSERT_EQ(symlink("..", (installed + "/sub/up").c_str()), 0);
  ASSERT_EQ(symlink(installed.c_str(), (installed + "/sub/self").c_str()), 0);
  EXPECT_EQ(read_data("@LINK/linked.txt"), "via a link");
  auto all = names();
  EXPECT_TRUE(has_name("link/linked.txt"));
  EXPECT_TRUE(has_name("sub/file.txt"));
  EXPECT_LT(all.size(), 10u);
}

TEST_F(DataIndexTest, RenameWorksInTheUserFolder) {
  put_user("demos/recording.tmp", "demo");
  EXPECT_EQ(fs_rename("@demos/recording.tmp", "@demos/final.qvdemo"), 1);
  EXPECT_EQ(read_whole_file(user + "/demos/final.qvdemo"), "demo");
  EXPECT_EQ(fs_rename("@demos/final.qvdemo", "@../stolen.qvdemo"), 0);
  // 600 characters go past the length a data name may have, so this target is refused.
  EXPECT_EQ(fs_rename("@demos/final.qvdemo", ("@" + std::string(600, 'x')).c_str()), 0);
  EXPECT_EQ(fs_rename("@missing", "@other"), 0);
  std::string plain = tmp.write("plain.a", "p");
  EXPECT_EQ(fs_rename(plain.c_str(), (tmp / "plain.b").c_str()), 1);
  EXPECT_TRUE(std::filesystem::exists(tmp / "plain.b"));
}

}  // namespace
