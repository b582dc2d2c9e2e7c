// Shared by the File object, the formatted reader and the data-file index; nothing
// outside src/fs/ includes it.
#pragma once
#include <cstdint>
#include <cstdio>

#include <zlib.h>

#include "fs/fs.h"
#include "util/util.h"

constexpr int FS_GZ_INPUT = 16384;
constexpr int FS_GZ_OUTPUT = 1024;
// Longest data path formed from a folder and a name, and longest plain path, as in the
// fixed buffers of the file formats' writers.
constexpr int FS_DATA_PATH_MAX = 511;
constexpr int FS_PATH_MAX = 1023;

struct File {
  FILE* stream;
  int32_t base;
  int32_t limit;
  int32_t consumed;
  int pushback;  // -1 for none; already counted in consumed
  int gzip;
  int32_t compressed_size;
  int32_t compressed_read;
  int stream_end;
  z_stream inflater;
  uint8_t input[FS_GZ_INPUT];
  uint8_t output[FS_GZ_OUTPUT];
  int output_read;  // bytes of output already handed out
  // fs_open_replacing: the temporary file's path and the target it replaces (malloc'd).
  char* temp_path;
  char* target_path;
};

struct FileIndexEntry {
  char* path;    // the real file; owned by plain entries, shared by an archive's members
  char* name;    // into path for plain files; owned by members
  int32_t offset;
  int32_t size;
  int32_t source;  // data folder number, or archive number for members
};

// The index in search order (by source, then name); builds it first. Null when it
// could not be built.
const GrowArray* fs_index();
int fs_data_folder_count();

// A data name (the text after "@") that stays inside the data folders: no ".."
// component.
bool fs_data_name_allowed(const char* rest);
// Folder + rest joined, or null when it would exceed FS_DATA_PATH_MAX.
char* fs_data_path(const char* folder, const char* rest);

// Creates the folder named by the text before each '/' of path (errors ignored).
void fs_create_parent_folders(const char* path);

// One byte through the pushback: the peeked byte, or -1 at the end of the data.
int fs_peek(File* file);
inline void fs_consume(File* file) { file->pushback = -1; }
