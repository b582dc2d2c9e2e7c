// The data set the game ships, and the digest that identifies it.
#include <cstdio>

#include "fs/fs.h"
#include "mkdata/mkdata.h"

// Fills a pack's two lists, writes them below a folder, and turns the written archive into a
// source file holding its digest. The digest is read back from disk, so mkdata_write_pack must
// succeed before mkdata_write_digest_source runs. Entries are appended in a fixed order, so
// filling the same pack twice would duplicate them.
void mkdata_default_pack(DataPack* pack) {
  // "zzzz.kzf" identifies the data folder; it carries the data set's version.
  pack->archive.push_back({"data-version.txt", "Dorvane built-in data 1\n"});
  mkdata_hud_pictures(pack);
  mkdata_shared_textures(&pack->files);
  mkdata_track(mkdata_rabbithill(), &pack->files);
  mkdata_add_shapes(pack);
}

int mkdata_write_pack(const DataPack& pack, const std::string& folder) {
  for (const DataFile& f : pack.files)
    if (!mkdata_write_file(folder + "/" + f.name, f.bytes)) return 0;
  return mkdata_write_file(folder + "/zzzz.kzf", mkdata_kzf(pack.archive));
}

int mkdata_write_digest_source(const std::string& archive_path, const std::string& source_path) {
  File* archive = fs_open(archive_path.c_str(), "rb");
  if (!archive) return 0;
  uint8_t digest[20];
  fs_digest_prefix(archive, 1 << 20, digest);
  fs_close(archive);
  char hex[41];
  // Each terminator is overwritten by the next pair of digits; the last pair fills hex[38] and
  // hex[39], its terminator hex[40].
  for (int i = 0; i < 20; i++) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  std::string source = "// Written by dorvane_mkdata: the digest of the data built with the game.\n"
                       "extern const char dorvane_data_digest[] = \"" + std::string(hex) + "\";\n";
  return mkdata_write_file(source_path, source);
}
