// The File object: plain files, archive members and gzip streams behind one reader.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/fs_internal.h"

namespace {

// Opens, reads and writes files through one File, which hides whether the bytes come from a plain
// file, a slice of an archive or an inflated gzip stream. An open picks the source, reset_data
// sets the slice, and gz_begin switches to inflating for a ".gz". Reads go through fs_getc or
// fs_read, which share the one-byte pushback and the consumed count. A replacing file is written
// under a temporary name and gets its final name in fs_close.
bool read_only(const char* mode) { return std::strchr(mode, 'r') && !std::strchr(mode, '+'); }

// Folds ASCII letters alone, so the result does not depend on the locale.
bool equals_nocase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; i++) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
    if (!x) return true;
  }
  return true;
}

// base is where the data starts in the stream and limit is how many bytes may be handed out. The
// stream itself is not moved, so the caller must place it.
void reset_data(File* f, int32_t base, int32_t limit, int gzip) {
  f->base = base;
  f->limit = limit;
  f->consumed = 0;
  f->pushback = -1;
  f->gzip = gzip;
}

// Reads the gzip member header and starts a raw inflate of what follows.
bool gz_begin(File* f) {
  // The limit set by reset_data becomes the count of compressed bytes. The inflated length is
  // unknown, so limit opens up to INT_MAX and stream_end stops the reads instead.
  f->compressed_size = f->limit;
  f->limit = INT_MAX;
  f->compressed_read = 0;
  f->stream_end = 0;
  std::memset(&f->inflater, 0, sizeof f->inflater);
  f->inflater.next_out = f->output;
  f->inflater.avail_out = FS_GZ_OUTPUT;
  f->output_read = 0;

  // The gzip header must fit in this first block, as no more input is loaded while it is parsed.
  size_t want = f->compressed_size < FS_GZ_INPUT ? static_cast<size_t>(f->compressed_size) : FS_GZ_INPUT;
  size_t got = std::fread(f->input, 1, want, f->stream);
  f->compressed_read = static_cast<int32_t>(got);
  const uint8_t* in = f->input;
  if (got < 10 || in[0] != 31 || in[1] != 139 || in[2] != 8 || in[3] >= 32) return false;
  const int flags = in[3];
  size_t pos = 10;
  // The extra field starts with its length, low byte first: bytes 5 and 0 move pos from 10 to 12
  // and then to 17.
  if (flags & 4) {
    if (pos + 2 > got) return false;
    size_t extra = in[pos] | in[pos + 1] << 8;
    pos += 2;
    if (extra > got - pos) return false;
    pos += extra;
  }
  // These bits announce the file name and the comment, each a text ended by a zero byte.
  for (int bit : {8, 16}) {
    if (!(flags & bit)) continue;
    while (pos < got && in[pos]) pos++;
    if (pos < got) pos++;
  }
  if (flags & 2) {
    if (pos + 2 > got) return false;
    pos += 2;
  }
  f->inflater.next_in = f->input + pos;
  f->inflater.avail_in = static_cast<uInt>(got - pos);
  // Negative window bits make zlib expect raw deflate data, since the gzip header was already
  // skipped by hand.
  if (inflateInit2(&f->inflater, -15) != Z_OK) return false;
  // Set after inflateInit2 succeeds, because close_stream calls inflateEnd whenever it is set.
  f->gzip = 1;
  return true;
}

// Inflates into buffer; fewer than n bytes only at the end of the stream.
int gz_read(File* f, uint8_t* buffer, int n) {
  z_stream& z = f->inflater;
  int stored = 0;
  for (;;) {
    // Counts inflated bytes not yet handed out: with avail_out 24 and output_read 900, 1024 - 24 -
    // 900 = 100 are waiting.
    int pending = (FS_GZ_OUTPUT - static_cast<int>(z.avail_out)) - f->output_read;
    int take = pending < n - stored ? pending : n - stored;
    std::memcpy(buffer + stored, f->output + f->output_read, static_cast<size_t>(take));
    f->output_read += take;
    stored += take;
    if (stored == n || f->stream_end) return stored;
    // Reaching this point means the waiting bytes did not fill the request, so output is fully
    // handed out and may be overwritten.
    if (z.avail_out == 0) {
      z.next_out = f->output;
      z.avail_out = FS_GZ_OUTPUT;
      f->output_read = 0;
    }
    if (z.avail_in == 0) {
      // Staying within compressed_size keeps the reader from running into the next member of an
      // archive.
      int32_t left = f->compressed_size - f->compressed_read;
      size_t want = left < FS_GZ_INPUT ? static_cast<size_t>(left < 0 ? 0 : left) : FS_GZ_INPUT;
      size_t got = want ? std::fread(f->input, 1, want, f->stream) : 0;
      if (got == 0) {
        f->stream_end = 1;
        continue;
      }
      f->compressed_read += static_cast<int32_t>(got);
      z.next_in = f->input;
      z.avail_in = static_cast<uInt>(got);
    }
    uInt in_before = z.avail_in, out_before = z.avail_out;
    // The regular end of the stream also gives a result other than Z_OK. The next pass still hands
    // out what was inflated last.
    int result = inflate(&z, Z_NO_FLUSH);
    // Anything but steady progress ends the stream: a corrupt stream must not spin.
    if (result != Z_OK || (z.avail_in == in_before && z.avail_out == out_before)) f->stream_end = 1;
  }
}

// Works on a File whose stream is already null, which fs_close relies on after closing a replacing
// file itself.
void close_stream(File* f) {
  if (f->gzip) inflateEnd(&f->inflater);
  f->gzip = 0;
  if (f->stream) std::fclose(f->stream);
  f->stream = nullptr;
}

// Opens one real path.
bool open_path(File* f, const char* path, const char* mode) {
  const size_t length = std::strlen(path);
  const bool reading = read_only(mode);
  if (!reading && length <= FS_PATH_MAX) fs_create_parent_folders(path);
  f->stream = std::fopen(path, mode);
  int gzip = 0;
  if (!f->stream && reading) {
    if (length + 3 > FS_PATH_MAX) return false;
    std::string gz = std::string(path) + ".gz";
    f->stream = std::fopen(gz.c_str(), mode);
    gzip = 1;
  }
  if (!f->stream) return false;
  // Must come before gz_begin, which takes the limit as its compressed size.
  reset_data(f, 0, INT_MAX, 0);
  if (gzip && !gz_begin(f)) {
    close_stream(f);
    return false;
  }
  return true;
}

bool open_index_entry(File* f, const FileIndexEntry& entry, int gzip) {
  f->stream = std::fopen(entry.path, "rb");
  if (!f->stream) return false;
  reset_data(f, entry.offset, entry.size, 0);
  // The seek comes first because gz_begin reads from the stream's current position.
  if (fseeko(f->stream, entry.offset, SEEK_SET) != 0 || (gzip && !gz_begin(f))) {
    close_stream(f);
    return false;
  }
  return true;
}

bool open_at(File* f, const char* path, const char* mode) {
  if (path[0] != '@') return open_path(f, path, mode);
  const char* rest = path + 1;
  if (!fs_data_name_allowed(rest)) return false;
  // The first folder where the open succeeds wins, for reading and writing alike.
  for (int i = 0; const char* folder = fs_data_folder(i); i++) {
    char* full = fs_data_path(folder, rest);
    bool opened = full && open_path(f, full, mode);
    std::free(full);
    if (opened) return true;
  }
  // A mode with '+' counts as writing, so such an open never reaches the index or its archive
  // members.
  if (!read_only(mode)) return false;

  const GrowArray* index = fs_index();
  if (!index) return false;
  const size_t rest_length = std::strlen(rest);
  const FileIndexEntry* entries = grow_array_items<FileIndexEntry>(*index);
  // The index is ordered by source, so a data folder's file wins over an archive's. "A.TXT" finds
  // "a.txt" or "a.txt.gz", and the first match decides the result even if opening it fails.
  for (int i = 0; i < index->count; i++) {
    const char* name = entries[i].name;
    const size_t length = std::strlen(name);
    if (length == rest_length && equals_nocase(name, rest, length)) return open_index_entry(f, entries[i], 0);
    if (length == rest_length + 3 && equals_nocase(name, rest, rest_length) &&
        equals_nocase(name + rest_length, ".gz", 3))
      return open_index_entry(f, entries[i], 1);
  }
  return false;
}

File* new_file() {
  File* f = static_cast<File*>(std::calloc(1, sizeof(File)));
  // The zeroed pushback would stand for a real byte of value 0.
  if (f) f->pushback = -1;
  return f;
}

void free_file(File* f) {
  std::free(f->temp_path);
  std::free(f->target_path);
  std::free(f);
}

// Opens a fresh temporary file beside target for a replacing write.
bool open_temp_beside(File* f, const char* target, const char* mode) {
  const size_t length = std::strlen(target);
  // The suffix added below is 7 characters long. The temporary file shares the target's folder, so
  // the later rename stays within one directory.
  if (length + 7 > FS_PATH_MAX) return false;
  fs_create_parent_folders(target);
  std::string temp = std::string(target) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; give it the permissions fopen would have.
  mode_t mask = umask(0);
  // The mask can be read just by setting it, so it is put back at once. A mask of 022 gives
  // permissions 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  f->stream = fdopen(fd, mode);
  if (!f->stream) {
    // Until fdopen succeeds the descriptor has to be closed directly; afterwards fclose closes it.
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  f->temp_path = strdup(temp.c_str());
  f->target_path = strdup(target);
  if (!f->temp_path || !f->target_path) {
    std::fclose(f->stream);
    f->stream = nullptr;
    unlink(temp.c_str());
    return false;
  }
  reset_data(f, 0, INT_MAX, 0);
  return true;
}

}  // namespace

void fs_create_parent_folders(const char* path) {
  std::string prefix;
  for (const char* p = path; *p; p++) {
    // For "/a/b/c.txt" this makes "/a" and "/a/b". The text after the last '/' is never created.
    if (*p == '/' && !prefix.empty() && prefix.back() != '/') mkdir(prefix.c_str(), 0777);
    prefix += *p;
  }
}

int fs_peek(File* file) {
  if (file->pushback >= 0) return file->pushback;
  int c = fs_getc(file);
  // fs_getc has already counted the byte. At the end of the data -1 is stored, which is the same
  // as no pushback.
  file->pushback = c;
  return c;
}

File* fs_open(const char* path, const char* mode) {
  File* f = new_file();
  if (!f) return nullptr;
  if (!open_at(f, path, mode)) {
    free_file(f);
    return nullptr;
  }
  return f;
}

File* fs_open_replacing(const char* path, const char* mode) {
  // The temporary file starts empty, so modes that read or append to the old contents are refused.
  if (mode[0] != 'w') return nullptr;
  File* f = new_file();
  if (!f) return nullptr;
  bool opened = false;
  if (path[0] != '@') {
    opened = open_temp_beside(f, path, mode);
  } else if (fs_data_name_allowed(path + 1)) {
    for (int i = 0; !opened && fs_data_folder(i); i++) {
      char* full = fs_data_path(fs_data_folder(i), path + 1);
      opened = full && open_temp_beside(f, full, mode);
      std::free(full);
    }
  }
  if (!opened) {
    free_file(f);
    return nullptr;
  }
  return f;
}

int fs_close(File* file) {
  if (!file) return 0;
  bool ok = true;
  if (file->temp_path) {
    // Write errors are collected before the rename, so after a failed write the temporary file is
    // removed and the old target stays.
    ok = std::fflush(file->stream) == 0 && !std::ferror(file->stream);
    ok = std::fclose(file->stream) == 0 && ok;
    file->stream = nullptr;
    ok = ok && std::rename(file->temp_path, file->target_path) == 0;
    if (!ok) unlink(file->temp_path);
  }
  close_stream(file);
  free_file(file);
  return ok;
}

int fs_getc(File* file) {
  // The byte was counted when it was peeked, so consumed does not change here.
  if (file->pushback >= 0) {
    int c = file->pushback;
    file->pushback = -1;
    return c;
  }
  if (file->consumed >= file->limit) return -1;
  int c;
  if (file->gzip) {
    uint8_t byte;
    c = gz_read(file, &byte, 1) == 1 ? byte : -1;
  } else {
    c = std::fgetc(file->stream);
    if (c == EOF) c = -1;
  }
  if (c >= 0) file->consumed++;
  return c;
}

char* fs_gets(File* file, char* buffer, int n) {
  if (n <= 0) return nullptr;
  int stored = 0;
  while (stored < n - 1) {
    int c = fs_getc(file);
    if (c < 0) break;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[stored] = 0;
  // Null means that the data ended before any byte. With n of 1 there is no room for a byte and
  // the result is an empty string.
  return stored == 0 && n > 1 ? nullptr : buffer;
}

int fs_read(File* file, void* buffer, int n) {
  if (n <= 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int stored = 0;
  if (file->pushback >= 0) {
    out[stored++] = static_cast<uint8_t>(file->pushback);
    file->pushback = -1;
  }
  // With consumed 15, limit 20, a peeked byte and n of 10, left is 5, so the call returns 1 + 5 =
  // 6 bytes.
  int32_t left = file->limit - file->consumed;
  int want = n - stored < left ? n - stored : left;
  if (want <= 0) return stored;
  int got = file->gzip ? gz_read(file, out + stored, want)
                       : static_cast<int>(std::fread(out + stored, 1, static_cast<size_t>(want), file->stream));
  file->consumed += got;
  return stored + got;
}

size_t fs_read_zero_filled(File* file, uint8_t* bytes, size_t n) {
  size_t got = 0;
  while (got < n) {
    // fs_read takes an int count, so a large request is split into blocks of at most 1 MiB.
    const size_t block = n - got < (1u << 20) ? n - got : (1u << 20);
    const int r = fs_read(file, bytes + got, static_cast<int>(block));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  std::memset(bytes + got, 0, n - got);
  return got;
}

int fs_seek(File* file, int32_t position) {
  // Gzip data cannot be repositioned, and a position equal to the limit is refused too.
  if (file->gzip || position < 0 || position >= file->limit) return 0;
  if (fseeko(file->stream, static_cast<off_t>(file->base) + position, SEEK_SET) != 0) return 0;
  // A peeked byte belongs to the old position and must not be read at the new one.
  file->pushback = -1;
  file->consumed = position;
  return 1;
}

// The writing calls go straight to the C stream and leave base, limit, consumed and pushback
// alone.
int fs_putc(File* file, int ch) { return std::fputc(ch, file->stream) != EOF; }
int fs_puts(File* file, const char* text) { return std::fputs(text, file->stream); }

int fs_write(File* file, const void* data, int n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(n), file->stream));
}

int fs_printf(File* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = std::vfprintf(file->stream, format, args);
  va_end(args);
  return result;
}

int fs_flush(File* file) { return std::fflush(file->stream); }

// Hashing starts at the current position, so the File must be freshly opened to cover the first
// bytes.
void fs_digest_prefix(File* file, int32_t max_bytes, uint8_t digest[20]) {
  Rmd160State state;
  rmd160_init(&state);
  uint8_t block[256];
  for (int32_t left = max_bytes; left > 0;) {
    int got = fs_read(file, block, left < 256 ? left : 256);
    if (got <= 0) break;
    rmd160_update(&state, block, static_cast<size_t>(got));
    left -= got;
  }
  rmd160_final(&state);
  std::memcpy(digest, state.digest, 20);
}
