// Files: the one File object, the formatted reader, the data folders and the index of
// every data file and ".kzf" archive member.
//
// Contract:
// - fs_open(path, mode) returns a File owned by the caller (release with fs_close) or null.
//   A path starting with "@" is a data name: tried in each data folder in order (the
//   user folder first, so writes land there), then found in the index, compared without
//   regard to case, plain or with ".gz" appended. A name with a ".." component or that
//   would exceed 511 characters in a folder is refused. Other paths are used as they are.
// - Reading opens also find "<path>.gz" and inflate it. Corrupt or truncated compressed
//   data ends the data early; no read ever blocks on it. Writing opens create every
//   missing parent folder. fs_open_replacing writes a temporary file beside the target
//   and renames it over the target in fs_close, so a crash never leaves a half file.
// - The data folders and the index are built once for the run (fs_reset forgets them,
//   for tests). fs_list_names is every distinct data name in ascending byte order.
// - fs_scanf reads scanf-style text with its own number conversions (the values are the
//   same on every system): integers are stored as int32_t (int16_t with 'h'), %f as
//   float / double ('l') / long double ('L'); %s and %[ need a width unless suppressed.
//   It returns the number of assignments, or -1 at the end of input before the first
//   and whenever a literal of the format does not match.
// - Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct File;

File* fs_open(const char* path, const char* mode);
File* fs_open_replacing(const char* path, const char* mode);
// Closes the file; for a replacing file also renames it into place. 1 when everything
// that was written reached its file, else 0.
int fs_close(File* file);

int fs_getc(File* file);
char* fs_gets(File* file, char* buffer, int n);
int fs_read(File* file, void* buffer, int n);
// Reads n bytes (any size); what the file lacks is zero. Returns the bytes really read.
size_t fs_read_zero_filled(File* file, uint8_t* bytes, size_t n);
int fs_seek(File* file, int32_t position);
int fs_scanf(File* file, const char* format, ...) __attribute__((format(scanf, 2, 3)));

int fs_putc(File* file, int ch);
int fs_puts(File* file, const char* text);
int fs_write(File* file, const void* data, int n);
int fs_printf(File* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fs_flush(File* file);

// RIPEMD-160 of the first max_bytes of the data (all of it when shorter), read in
// blocks of 256 bytes.
void fs_digest_prefix(File* file, int32_t max_bytes, uint8_t digest[20]);

// The index-th data folder ("/"-terminated), or null past the end.
const char* fs_data_folder(int index);
// a + b with '\' turned into '/' and runs of '/' collapsed; malloc'd, or null.
char* fs_path_join(const char* a, const char* b);
int fs_build_index();
const char* const* fs_list_names();
int fs_rename(const char* from, const char* to);
// Creates data folder 0 and opens it in the desktop's file manager (xdg-open).
// Serves "--open-home". 1 when the opener ran and reported success.
int fs_open_user_folder();
// Creates the user folder, names the log "lastlog.txt" in it, and checks that a data
// folder holds the "zzzz.kzf" whose first MiB has the RIPEMD-160 digest expected_hex.
int fs_startup_check(const char* expected_hex);

// Forgets the data folders and the index (tests change the environment between cases).
void fs_reset();
