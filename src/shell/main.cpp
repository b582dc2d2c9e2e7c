#include "shell/shell.h"

// Generated at build time beside the installed data.
extern const char dorvane_data_digest[];

int main(int argc, char** argv) {
  shell_data_digest = dorvane_data_digest;
  return shell_main(argc, argv);
}
