// The start-up data check and opening the user folder in the desktop's file manager.
#include <sys/stat.h>

#include "fs/fs_fixture.h"
#include "mkdata/mkdata.h"
#include "util/util.h"

namespace {

using StartupCheckTest = DataFolders;

// Each byte gives two lower-case digits, high half first, so 0xa7 becomes "a7" and the 20 bytes
// become 40 characters.
std::string hex_of(const uint8_t digest[20]) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < 20; i++) hex += {digits[digest[i] >> 4], digits[digest[i] & 15]};
  return hex;
}

// Hashes in one update and returns the hex text that the tests pass to fs_startup_check.
std::string digest_hex(std::string_view bytes) {
  Rmd160State state;
  rmd160_init(&state);
  rmd160_update(&state, bytes.data(), bytes.size());
  rmd160_final(&state);
  return hex_of(state.digest);
}

TEST_F(StartupCheckTest, AcceptsTheGeneratedDataByItsDigest) {
  DataPack pack;
  mkdata_default_pack(&pack);
  ASSERT_EQ(mkdata_write_pack(pack, installed), 1);
  ASSERT_EQ(mkdata_write_digest_source(installed + "/zzzz.kzf", tmp / "digest.cpp"), 1);
  const std::string source = read_whole_file(tmp / "digest.cpp");
  const std::string hex = digest_hex(read_whole_file(installed + "/zzzz.kzf"));
  EXPECT_NE(source.find("dorvane_data_digest[] = \"" + hex + "\""), std::string::npos) << source;

  // The user folder must be absent here, so that finding it afterwards shows the successful check
  // created it.
  EXPECT_FALSE(std::filesystem::exists(user));
  EXPECT_EQ(fs_startup_check(hex.c_str()), 1);
  EXPECT_TRUE(std::filesystem::is_directory(user));
  std::string wrong = hex;
  // Swaps in a different but still valid hex digit, so the text keeps its length and form and only
  // the value is wrong.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  EXPECT_EQ(fs_startup_check(wrong.c_str()), 0);
  EXPECT_EQ(fs_startup_check(nullptr), 0);
}

TEST_F(StartupCheckTest, EachDataFolderIsTriedAndOnlyTheFirstMebibyteCounts) {
  // The archive must be longer than 1048581 bytes, or the flip at (1 << 20) + 5 would fall outside
  // the string.
  std::string archive = mkdata_kzf({{"big.bin", sample_bytes(1600000)}});
  const std::string hex = digest_hex(std::string_view(archive).substr(0, 1 << 20));
  // This file stays in place for the rest of the test, so the later success has to come from the
  // user folder's copy.
  put_installed("zzzz.kzf", "some other data set");
  EXPECT_EQ(fs_startup_check(hex.c_str()), 0);
  put_user("zzzz.kzf", archive);
  EXPECT_EQ(fs_startup_check(hex.c_str()), 1);
  // Index 1048581 lies past the 1048576 hashed bytes, so the digest still matches.
  archive[(1 << 20) + 5] ^= 1;
  put_user("zzzz.kzf", archive);
  EXPECT_EQ(fs_startup_check(hex.c_str()), 1);
  // Index 1048571 is inside the hashed part, so this single flipped bit must make the check fail.
  archive[(1 << 20) - 5] ^= 1;
  put_user("zzzz.kzf", archive);
  EXPECT_EQ(fs_startup_check(hex.c_str()), 0);
}

TEST_F(StartupCheckTest, NoDataFolderFails) {
  std::filesystem::remove_all(installed);
  EXPECT_EQ(fs_startup_check(digest_hex("").c_str()), 0);
}

// A stand-in xdg-open that records its arguments, found first on PATH.
class OpenUserFolderTest : public DataFolders {
 protected:
  const std::string bin = tmp / "bin";
  // Must stay declared after bin: members are initialised in declaration order and this one reads
  // bin.
  ScopedEnv path{"PATH", bin.c_str()};
  void install_opener(const std::string& script) {
    std::string opener = tmp.write("bin/xdg-open", "#!/bin/sh\n" + script);
    chmod(opener.c_str(), 0755);
  }
};

TEST_F(OpenUserFolderTest, PassesTheFolderAsOneArgumentWithoutAShell) {
  // A data home whose name a shell would split and expand.
  const std::string odd_home = tmp / "my data; $(touch pwned) 'q'";
  ScopedEnv odd("XDG_DATA_HOME", odd_home.c_str());
  fs_reset();
  // Records the argument count and then the first argument, so a path split at its spaces would
  // show a count above 1.
  install_opener("printf '%s\\n' \"$#\" \"$1\" > \"" + (tmp / "args") + "\"\n");
  EXPECT_EQ(fs_open_user_folder(), 1);
  EXPECT_EQ(read_whole_file(tmp / "args"), "1\n" + odd_home + "/Dorvane\n");
  EXPECT_TRUE(std::filesystem::is_directory(odd_home + "/Dorvane"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(OpenUserFolderTest, ReportsAFailingOrMissingOpener) {
  install_opener("exit 3\n");
  EXPECT_EQ(fs_open_user_folder(), 0);
  // PATH names only bin, so removing this one file leaves no opener to find.
  std::filesystem::remove(bin + "/xdg-open");
  EXPECT_EQ(fs_open_user_folder(), 0);
}

}  // namespace
