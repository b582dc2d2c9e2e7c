// The data folders, the index of every data file and ".kzf" archive member, the name
// list, renaming, opening the user folder and the start-up data check.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "fs/fs_internal.h"
#include "platform/host/host.h"
#include "platform/velk.h"

namespace {

// Finds the data folders, walks them into one table of files, and adds the members listed in the
// headers of the ".kzf" archives found there. The folders come first, because a plain entry's
// source is its folder number and archives are numbered after the folders. The table is sorted by
// name to number the archives and build the name list, then by source for lookups. Folder list and
// table are file-wide state, built on first use and kept until fs_reset frees them.
constexpr int MAX_FOLDERS = 2;
constexpr int ARCHIVE_LINE_BYTES = 1024;

// The paths are malloc'd by fs_path_join and freed by fs_reset. The count can stay below
// MAX_FOLDERS, because add_folder skips an empty base and a failed join.
struct Folders {
  bool built = false;
  int count = 0;
  char* paths[MAX_FOLDERS] = {};
};
Folders folders;

struct Index {
  bool built = false;
  GrowArray entries{};
  // The array is malloc'd, but its strings belong to the entries, so fs_reset frees the array
  // alone.
  const char** names = nullptr;
};
Index file_index;

const char* env_value(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] ? value : nullptr;
}

void add_folder(const std::string& base, const char* tail) {
  if (base.empty()) return;
  if (char* path = fs_path_join(base.c_str(), tail)) folders.paths[folders.count++] = path;
}

void build_folders() {
  if (folders.built) return;
  folders.built = true;
  add_folder(host_user_data_home(), "/Dorvane/");
  if (const char* qv_home = env_value("QV_HOME"))
    add_folder(qv_home, "/");
  else
    add_folder(host_executable_folder(), "/");
}

FileIndexEntry* entries_of(const GrowArray& array) { return grow_array_items<FileIndexEntry>(array); }

// Equal names end up side by side with the lowest source first, which build_name_list needs to
// drop duplicates. The last line yields -1, 0 or 1 without a subtraction that could overflow.
int compare_name_source(const void* a, const void* b) {
  auto x = static_cast<const FileIndexEntry*>(a), y = static_cast<const FileIndexEntry*>(b);
  if (int c = std::strcmp(x->name, y->name)) return c;
  return (x->source > y->source) - (x->source < y->source);
}

int compare_source_name(const void* a, const void* b) {
  auto x = static_cast<const FileIndexEntry*>(a), y = static_cast<const FileIndexEntry*>(b);
  if (x->source != y->source) return x->source > y->source ? 1 : -1;
  return std::strcmp(x->name, y->name);
}

// The folders visited while scanning one data folder: links that lead back into the
// tree are not followed twice.
using Visited = std::vector<std::pair<dev_t, ino_t>>;

// Device and inode identify a folder, so it is recognised under whatever path or link leads to it.
bool first_visit(Visited* visited, const struct stat& st) {
  for (const auto& [dev, ino] : *visited)
    if (dev == st.st_dev && ino == st.st_ino) return false;
  visited->emplace_back(st.st_dev, st.st_ino);
  return true;
}

// prefix_length is the length of the data folder's path with its final '/', passed unchanged
// through the recursion. For the folder "/d/" it is 3, so "/d/maps/a.txt" gets the name
// "maps/a.txt".
bool scan_folder(const std::string& path, size_t prefix_length, int32_t source, Visited* visited) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  std::string base = path;
  while (!base.empty() && base.back() == '/') base.pop_back();
  bool ok = true;
  while (dirent* e = readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::string full = base + "/" + e->d_name;
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder and a dangling link is skipped.
    if (stat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (first_visit(visited, st)) scan_folder(full, prefix_length, source, visited);
      continue;
    }
    if (!S_ISREG(st.st_mode) || full.size() <= prefix_length) continue;
    char* owned = strdup(full.c_str());
    if (!owned) {
      ok = false;
      continue;
    }
    // The name points into the same block as the path, so freeing the path releases both.
    FileIndexEntry entry{owned, owned + prefix_length, 0,
                         st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size), source};
    if (!velk_array_append(&file_index.entries, &entry)) std::free(owned);
  }
  closedir(dir);
  return ok;
}

// Collapses runs of '/' in place.
void collapse_slashes(char* text) {
  // The write position never passes the read position, so the text can be rewritten in place:
  // "a//b" becomes "a/b".
  char* out = text;
  for (const char* p = text; *p; p++)
    if (*p != '/' || out == text || out[-1] != '/') *out++ = *p;
  *out = 0;
}

// Frees the names alone, because a member's path belongs to the archive's plain entry. It may be
// used only on a tail made up of members.
void drop_members(int first) {
  FileIndexEntry* entries = entries_of(file_index.entries);
  for (int i = first; i < file_index.entries.count; i++) std::free(entries[i].name);
  file_index.entries.count = first;
}

// A header line's size: optional blanks and sign, then decimal digits. False when the
// line starts with no number; sizes beyond 32 bits saturate (and are refused later).
bool parse_size(const char* line, int64_t* size, const char** after) {
  const char* p = line;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (*p < '0' || *p > '9') return false;
  int64_t value = 0;
  // Past INT64_MAX / 100 further digits are skipped but not added, so the product cannot overflow
  // and the value still lies far above INT32_MAX.
  for (; *p >= '0' && *p <= '9'; p++)
    if (value <= INT64_MAX / 100) value = value * 10 + (*p - '0');
  *size = negative ? -value : value;
  *after = p;
  return true;
}

// Reads one archive's header and appends its members; a malformed header adds none.
void read_archive(const char* path, int32_t archive) {
  FILE* stream = std::fopen(path, "rb");
  if (!stream) return;
  struct stat st;
  // When fstat fails the size counts as 0, and the check after the loop then refuses the archive.
  const int64_t file_size = fstat(fileno(stream), &st) == 0 ? st.st_size : 0;
  const int first = file_index.entries.count;
  // The header length includes each newline and the closing "-" line. "5 a", "7 b" and "-" take 4
  // + 4 + 2 = 10 bytes, so a starts at 10, b at 17, and the file must hold at least 22 bytes.
  int64_t header = 0, total = 0;
  const char* problem = nullptr;
  char line[ARCHIVE_LINE_BYTES];
  for (;;) {
    int length = 0, c = 0;
    // One byte is kept for the terminator, so a line over 1023 bytes arrives without its newline
    // and is refused below.
    while (length < ARCHIVE_LINE_BYTES - 1 && (c = std::fgetc(stream)) != EOF) {
      line[length++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    line[length] = 0;
    if (length == 0 || line[length - 1] != '\n') {
      problem = "a header line without its end";
      break;
    }
    header += length;
    line[length - 1] = 0;
    int64_t size;
    const char* after;
    if (!parse_size(line, &size, &after)) {
      // parse_size takes the "-" for a sign and finds no digit, so the closing line shows up here
      // as a failed parse.
      if (!std::strcmp(line, "-")) break;
      problem = "a header line without a size";
      break;
    }
    if (size < 0 || size > INT32_MAX) {
      problem = "a member size out of range";
      break;
    }
    // after points at the single separator byte. Testing it first keeps after[1] inside the
    // string.
    if (!*after || !after[1]) {
      problem = "a member without a name";
      break;
    }
    char* name = strdup(after + 1);
    if (!name) {
      problem = "no memory";
      break;
    }
    collapse_slashes(name);
    // The offset stays 0 until the whole header has been measured. The path is shared with the
    // archive's own entry.
    FileIndexEntry entry{const_cast<char*>(path), name, 0, static_cast<int32_t>(size), archive};
    if (!velk_array_append(&file_index.entries, &entry)) {
      std::free(name);
      problem = "no memory";
      break;
    }
    total += size;
  }
  std::fclose(stream);
  // Passing both checks also means that the offsets below fit in int32_t.
  if (!problem && header + total > file_size) problem = "members past its end";
  if (!problem && header + total > INT32_MAX) problem = "members past 2 GiB";
  if (problem) {
    drop_members(first);
    velk_log("Ignoring archive \"%.900s\": %s\n", path, problem);
    return;
  }
  FileIndexEntry* entries = entries_of(file_index.entries);
  int64_t offset = header;
  // The data lies back to back in header order, so the offsets must be set before the entries are
  // sorted again.
  for (int i = first; i < file_index.entries.count; i++) {
    entries[i].offset = static_cast<int32_t>(offset);
    offset += entries[i].size;
  }
}

// Needs entries sorted by name, since each name is compared just with the last one kept. The extra
// slot holds the closing null.
bool build_name_list() {
  const GrowArray& array = file_index.entries;
  const FileIndexEntry* entries = entries_of(array);
  auto names = static_cast<const char**>(std::malloc(sizeof(char*) * (static_cast<size_t>(array.count) + 1)));
  if (!names) return false;
  int n = 0;
  for (int i = 0; i < array.count; i++)
    if (n == 0 || std::strcmp(names[n - 1], entries[i].name)) names[n++] = entries[i].name;
  names[n] = nullptr;
  file_index.names = names;
  return true;
}

// A data name resolved in data folder 0 for renaming; empty when refused.
std::string rename_path(const char* path) {
  if (path[0] != '@') return path;
  const char* folder = fs_data_folder(0);
  if (!folder || !fs_data_name_allowed(path + 1)) return {};
  char* full = fs_data_path(folder, path + 1);
  std::string result = full ? full : "";
  std::free(full);
  return result;
}

}  // namespace

char* fs_path_join(const char* a, const char* b) {
  if (!a || !b) return nullptr;
  size_t na = std::strlen(a), nb = std::strlen(b);
  char* out = static_cast<char*>(std::malloc(na + nb + 1));
  if (!out) return nullptr;
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb + 1);
  // Backslashes are turned before the collapse, so a mixed pair such as "\/" also ends up as one
  // '/'.
  for (char* p = out; *p; p++)
    if (*p == '\\') *p = '/';
  collapse_slashes(out);
  return out;
}

char* fs_data_path(const char* folder, const char* rest) {
  char* full = fs_path_join(folder, rest);
  // A longer name is refused rather than cut to some other file.
  if (full && std::strlen(full) > FS_DATA_PATH_MAX) {
    std::free(full);
    return nullptr;
  }
  return full;
}

// '\' splits components too, because fs_path_join turns it into '/' afterwards. A component must
// be exactly ".." to be refused: "a/../b" fails, "a/..b" passes.
bool fs_data_name_allowed(const char* rest) {
  const char* p = rest;
  for (;;) {
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') end++;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    if (!*end) return true;
    p = end + 1;
  }
}

const char* fs_data_folder(int index) {
  build_folders();
  // Callers loop over the folders until they get this null.
  return index >= 0 && index < folders.count ? folders.paths[index] : nullptr;
}

int fs_data_folder_count() {
  build_folders();
  return folders.count;
}

int fs_build_index() {
  if (file_index.built) return 1;
  file_index.built = true;
  grow_array_init(&file_index.entries, sizeof(FileIndexEntry));
  if (!file_index.entries.data) return 0;
  const int folder_count = fs_data_folder_count();
  for (int i = 0; i < folder_count; i++) {
    // The list is new for each data folder, so a folder reachable from two of them is indexed
    // under both.
    Visited visited;
    struct stat st;
    if (stat(folders.paths[i], &st) == 0) first_visit(&visited, st);
    scan_folder(folders.paths[i], std::strlen(folders.paths[i]), i, &visited);
  }
  GrowArray& array = file_index.entries;
  // readdir promises no order. Sorting first makes the archive numbers follow from name and folder
  // alone.
  mem_heap_sort(array.data, array.count, array.element_size, compare_name_source);

  // With two folders the first archive gets number 2. fs_reset relies on this split to tell plain
  // entries from members.
  int32_t archive = folder_count;
  // Taken before members are appended, so a member whose own name ends in ".kzf" is not opened as
  // an archive.
  const int plain_count = array.count;
  for (int i = 0; i < plain_count; i++) {
    // Copied, because read_archive appends to the array and its storage could move.
    const FileIndexEntry entry = entries_of(array)[i];
    const size_t length = std::strlen(entry.name);
    if (length <= 4 || !std::string_view(entry.name, length).ends_with(".kzf")) continue;
    read_archive(entry.path, archive++);
  }

  mem_heap_sort(array.data, array.count, array.element_size, compare_name_source);
  const bool names_ok = build_name_list();
  // The name list holds string pointers, not entry positions, so it survives this sort.
  mem_heap_sort(array.data, array.count, array.element_size, compare_source_name);
  return names_ok;
}

const GrowArray* fs_index() {
  fs_build_index();
  return file_index.entries.data ? &file_index.entries : nullptr;
}

const char* const* fs_list_names() {
  fs_build_index();
  return file_index.names;
}

// Data names resolve in folder 0 alone. The index is not updated, so it keeps the names found when
// it was built.
int fs_rename(const char* from, const char* to) {
  std::string a = rename_path(from), b = rename_path(to);
  if (a.empty() || b.empty() || a.size() > FS_DATA_PATH_MAX || b.size() > FS_DATA_PATH_MAX) return 0;
  return std::rename(a.c_str(), b.c_str()) == 0;
}

int fs_open_user_folder() {
  const char* folder = fs_data_folder(0);
  if (!folder) return 0;
  // The folder path ends in '/', so this creates the folder itself as well as its parents.
  fs_create_parent_folders(folder);
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return host_open_in_shell(path.c_str());
}

int fs_startup_check(const char* expected_hex) {
  if (const char* user = fs_data_folder(0)) {
    fs_create_parent_folders(user);
    std::string log_path = std::string(user) + "lastlog.txt";
    if (log_path.size() <= FS_PATH_MAX) velk_log("VELK_LOGFILE=%s", log_path.c_str());
  }
  // The index is built even when there is no digest to compare.
  fs_build_index();
  if (!expected_hex) return 0;
  for (int i = 0; const char* folder = fs_data_folder(i); i++) {
    std::string path = std::string(folder) + "zzzz.kzf";
    File* file = fs_open(path.c_str(), "rb");
    if (!file) continue;
    uint8_t digest[20];
    fs_digest_prefix(file, 1 << 20, digest);
    fs_close(file);
    if (rmd160_equals_hex(expected_hex, digest)) return 1;
  }
  return 0;
}

void fs_reset() {
  FileIndexEntry* entries = entries_of(file_index.entries);
  for (int i = 0; i < file_index.entries.count; i++) {
    // folders.count is still needed here, which is why the folders are cleared last.
    if (entries[i].source < folders.count)
      std::free(entries[i].path);
    else
      std::free(entries[i].name);
  }
  grow_array_free(&file_index.entries);
  std::free(file_index.names);
  file_index = Index{};
  for (int i = 0; i < folders.count; i++) std::free(folders.paths[i]);
  folders = Folders{};
}
