// dorvane_mkdata <data folder> <digest source>: writes the built-in data into the
// folder, then the source file that compiles its digest into the game.
#include <cstdio>

#include "mkdata/mkdata.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dorvane_mkdata <data folder> <digest source>\n");
    return 2;
  }
  DataPack pack;
  mkdata_default_pack(&pack);
  if (!mkdata_write_pack(pack, argv[1])) {
    std::fprintf(stderr, "dorvane_mkdata: cannot write the data into %s\n", argv[1]);
    return 1;
  }
  if (!mkdata_write_digest_source(std::string(argv[1]) + "/zzzz.kzf", argv[2])) {
    std::fprintf(stderr, "dorvane_mkdata: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
