// gzip streams through the File object: files made by the system's gzip, headers with
// every optional field made by zlib, archive members, bad headers and damaged data.
#include <algorithm>
#include <cstdlib>
#include <zlib.h>

#include "fs/fs_fixture.h"
#include "mkdata/mkdata.h"

namespace {

// The optional fields for zlib_gzip to write; a null pointer leaves that field out of the header.
struct HeaderFields {
  const char* extra = nullptr;
  const char* name = nullptr;
  const char* comment = nullptr;
  bool header_crc = false;
};

// A gzip member written by zlib itself, with the optional header fields asked for.
std::string zlib_gzip(const std::string& data, const HeaderFields& fields) {
  z_stream z{};
  // Window bits of 31 are 15 for the largest window plus 16 for a gzip wrapper instead of a zlib
  // one; deflateSetHeader works only with that wrapper.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // zlib keeps pointers to this struct and to the strings it names, so header and extra must live
  // until deflate has written the header.
  gz_header header{};
  std::string extra = fields.extra ? fields.extra : "";
  header.extra = reinterpret_cast<Bytef*>(extra.data());
  header.extra_len = static_cast<uInt>(extra.size());
  header.name = reinterpret_cast<Bytef*>(const_cast<char*>(fields.name));
  header.comment = reinterpret_cast<Bytef*>(const_cast<char*>(fields.comment));
  header.hcrc = fields.header_crc;
  // An empty std::string still has a non-null data pointer, which zlib would take as a field of
  // length 0; only Z_NULL leaves the field out.
  if (!fields.extra) header.extra = Z_NULL;
  EXPECT_EQ(deflateSetHeader(&z, &header), Z_OK);
  // One deflate call must finish the whole stream, so the output needs room for the worst case;
  // afterwards it is cut to the bytes written.
  std::string out(deflateBound(&z, data.size()) + 1024, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// No field at all, each field alone, then all four together.
const HeaderFields header_variants[] = {
    {},
    {"XY\4\0abcd", nullptr, nullptr, false},
    {nullptr, "track.hf", nullptr, false},
    {nullptr, nullptr, "made for a test", false},
    {nullptr, nullptr, nullptr, true},
    {"\1\2\3\4\5\6", "name", "comment", true},
};

using GzipTest = DataFolders;

TEST_F(GzipTest, FilesFromTheSystemGzipReadBackExactly) {
  for (size_t size : {0, 1, 1023, 1024, 5000, 70000, 300000}) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::string data = sample_bytes(size, static_cast<uint32_t>(size));
    std::string path = tmp.write("plain/data.bin", data);
    // gzip puts data.bin.gz in place of data.bin, so the read below must fall back to the .gz
    // name. Later rounds find the last round's data.bin.gz still there, and -f overwrites it
    // without asking.
    ASSERT_EQ(std::system(("gzip -n -f '" + path + "'").c_str()), 0);
    ASSERT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(read_data(path), data);
  }
}

TEST_F(GzipTest, ByteReadsAndLargeReadsAgreeAcrossWindowRefills) {
  std::string data = sample_bytes(12000);
  std::replace(data.begin(), data.end(), '\0', ' ');  // fs_gets gives C strings
  std::string path = tmp.write("w.txt.gz", mkdata_gzip(data));
  File* f = fs_open((tmp / "w.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string got;
  // 3000 single bytes, a block of 5000 and the last 4000 as lines: all three ways of reading must
  // continue from one shared position.
  for (int i = 0; i < 3000; i++) got += static_cast<char>(fs_getc(f));
  char block[5000];
  ASSERT_EQ(fs_read(f, block, 5000), 5000);
  got.append(block, 5000);
  char line[1024];
  while (fs_gets(f, line, sizeof line)) got += line;
  EXPECT_TRUE(got == data);
  fs_close(f);
}

TEST_F(GzipTest, EveryOptionalHeaderFieldIsSkipped) {
  std::string data = sample_bytes(3000);
  std::vector<DataFile> members;
  int k = 0;
  for (const HeaderFields& fields : header_variants) {
    SCOPED_TRACE("variant " + std::to_string(k));
    std::string gz = zlib_gzip(data, fields);
    std::string path = tmp.write("h" + std::to_string(k) + ".bin.gz", gz);
    EXPECT_EQ(read_data(path.substr(0, path.size() - 3)), data);
    members.push_back({"m" + std::to_string(k) + ".bin.gz", gz});
    // A plain member after each stream would read wrongly if the stream's size or offset were
    // misjudged.
    members.push_back({"after" + std::to_string(k) + ".txt", "next member\n"});
    k++;
  }
  // The same streams as archive members, each bounded by its member size.
  put_installed("pack.kzf", mkdata_kzf(members));
  for (int i = 0; i < k; i++) {
    SCOPED_TRACE("member " + std::to_string(i));
    EXPECT_EQ(read_data("@m" + std::to_string(i) + ".bin"), data);
    EXPECT_EQ(read_data("@after" + std::to_string(i) + ".txt"), "next member\n");
  }
}

TEST_F(GzipTest, BadHeadersFailToOpen) {
  const std::string good = mkdata_gzip("hello");
  // Byte 2 of a gzip header is the method, where 8 is deflate, and byte 3 the flags, where 32 is a
  // reserved bit. The fixed part is 10 bytes long, so the 9 bytes of "short" end one byte early.
  std::string high_flag = good, method = good, short_extra = good.substr(0, 10);
  high_flag[3] = 32;
  method[2] = 7;
  short_extra[3] = 4;                 // FEXTRA ...
  short_extra += std::string("\x40\0", 2) + "only a few bytes";  // ... of 64 bytes that are not there
  const std::pair<const char*, std::string> bad[] = {
      {"flags", high_flag}, {"method", method}, {"extra", short_extra}, {"short", good.substr(0, 9)},
      {"magic", "PK" + good.substr(2)}, {"empty", ""},
  };
  for (const auto& [name, bytes] : bad) {
    std::string path = tmp.write(std::string(name) + ".gz", bytes);
    EXPECT_EQ(fs_open(path.substr(0, path.size() - 3).c_str(), "rb"), nullptr) << name;
  }
}

TEST_F(GzipTest, DamagedStreamsEndEarlyWithTheBytesInflatedSoFar) {
  const std::string data = sample_bytes(200000, 7);
  const std::string gz = mkdata_gzip(data);
  std::string corrupt = gz;
  for (size_t i = gz.size() / 2; i < gz.size() / 2 + 64; i++) corrupt[i] = static_cast<char>(~corrupt[i]);
  const std::pair<const char*, std::string> damaged[] = {
      {"truncated", gz.substr(0, gz.size() / 2)},
      {"header only", gz.substr(0, 10)},
      {"corrupt", corrupt},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    std::string path = tmp.write("d.bin.gz", bytes);
    // All three damaged files keep their first 10 bytes, the whole header, so the open succeeds
    // and the damage shows only while reading.
    File* f = fs_open((tmp / "d.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Corrupt data may inflate to anything before the damage shows; it still ends.
    std::string got = read_rest(f);
    // What was inflated before a cut must be a true prefix of the data; with only the header left
    // that is the empty string.
    if (std::string(name) != "corrupt") {
      EXPECT_LT(got.size(), data.size());
      if (std::string(name) == "truncated") {
        EXPECT_GT(got.size(), 1000u);
      }
      EXPECT_TRUE(got == data.substr(0, got.size()));
    }
    EXPECT_EQ(fs_getc(f), -1);
    EXPECT_EQ(fs_read(f, &got[0], 1), 0);
    fs_close(f);
  }
}

TEST_F(GzipTest, SeekIsRefusedAndLeavesTheStreamAlone) {
  tmp.write("s.txt.gz", mkdata_gzip("abcdef"));
  File* f = fs_open((tmp / "s.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fs_getc(f), 'a');
  // A compressed stream refuses even offset 0, and the 'b' that follows shows the position has not
  // moved.
  EXPECT_EQ(fs_seek(f, 0), 0);
  EXPECT_EQ(fs_getc(f), 'b');
  fs_close(f);
}

}  // namespace
