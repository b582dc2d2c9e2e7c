// The generator writes the same bytes on every run, in the formats the game reads.
#include "fs/fs_fixture.h"
#include "mkdata/mkdata.h"

namespace {

using MkdataTest = DataFolders;

TEST_F(MkdataTest, DefaultDataIsTheSameOnEveryRun) {
  // Each pack is built and written separately, so a difference from either step would show in the
  // archives.
  DataPack first, second;
  mkdata_default_pack(&first);
  mkdata_default_pack(&second);
  ASSERT_EQ(mkdata_write_pack(first, tmp / "one"), 1);
  ASSERT_EQ(mkdata_write_pack(second, tmp / "two"), 1);
  const std::string archive = read_whole_file(tmp / "one/zzzz.kzf");
  // Two empty results would compare equal, so the archive must have content first.
  EXPECT_FALSE(archive.empty());
  EXPECT_EQ(archive, read_whole_file(tmp / "two/zzzz.kzf"));
  EXPECT_EQ(mkdata_gzip(archive), mkdata_gzip(archive));
}

TEST_F(MkdataTest, PackFilesAndMembersReadBackThroughTheIndex) {
  DataPack pack;
  pack.files.push_back({"tracks/demo/desc", "Demo Hill\n"});
  // Entries named .gz hold compressed bytes but are asked for below without the suffix, and must
  // come back unpacked, both as a loose file and as an archive member.
  pack.files.push_back({"big.txt.gz", mkdata_gzip(sample_bytes(40000))});
  pack.archive.push_back({"inside/member.txt", "member"});
  pack.archive.push_back({"packed.bin.gz", mkdata_gzip(sample_bytes(3000, 3))});
  ASSERT_EQ(mkdata_write_pack(pack, installed), 1);
  EXPECT_EQ(read_data("@tracks/demo/desc"), "Demo Hill\n");
  EXPECT_EQ(read_data("@big.txt"), sample_bytes(40000));
  EXPECT_EQ(read_data("@inside/member.txt"), "member");
  EXPECT_EQ(read_data("@packed.bin"), sample_bytes(3000, 3));
}

TEST_F(MkdataTest, GzipMembersMatchTheSystemGunzip) {
  const std::string data = sample_bytes(10000, 9);
  std::string path = tmp.write("check.gz", mkdata_gzip(data));
  // An outside tool does the unpacking, so a mistake shared by the generator and the game's reader
  // can't hide. It replaces check.gz with check, the file read next.
  ASSERT_EQ(std::system(("gzip -d '" + path + "'").c_str()), 0);
  EXPECT_EQ(read_whole_file(tmp / "check"), data);
}

}  // namespace
