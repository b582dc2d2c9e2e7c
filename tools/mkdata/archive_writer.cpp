// Writers of the file formats every data set is stored in: gzip members, ".kzf"
// archives, and plain files through the game's own File layer.
#include <zlib.h>

#include "fs/fs.h"
#include "mkdata/mkdata.h"

std::string mkdata_gzip(std::string_view data) {
  // Fixed header: no flags, time 0, no extra flags, OS "unknown" - the same bytes on
  // every system.
  std::string out = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, '\xff'};
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string body(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(body.data());
  z.avail_out = static_cast<uInt>(body.size());
  deflate(&z, Z_FINISH);
  body.resize(z.total_out);
  deflateEnd(&z);
  out += body;
  uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  uint32_t size = static_cast<uint32_t>(data.size());
  for (uint32_t word : {crc, size})
    for (int i = 0; i < 4; i++) out += static_cast<char>(word >> (8 * i));
  return out;
}

std::string mkdata_kzf(const std::vector<DataFile>& members) {
  std::string header, body;
  for (const DataFile& m : members) {
    header += std::to_string(m.bytes.size()) + " " + m.name + "\n";
    body += m.bytes;
  }
  return header + "-\n" + body;
}

int mkdata_write_file(const std::string& path, std::string_view bytes) {
  File* file = fs_open_replacing(path.c_str(), "wb");
  if (!file) return 0;
  bool written = fs_write(file, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  return fs_close(file) && written;
}
