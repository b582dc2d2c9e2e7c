// Start-up and shutdown in their fixed orders. Each subsystem joins at its own step.
#include <csignal>
#include <cstdio>

#include "fs/fs.h"
#include "platform/velk.h"
#include "shell/shell.h"
#include "util/util.h"

const char* shell_data_digest = nullptr;
dWorldID ode_world = nullptr;
dJointGroupID contact_group = nullptr;

namespace {

extern "C" void on_quit_signal(int) { quit_requested = 1; }

void install_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void create_world() {
  dInitODE2(0);
  ode_world = dWorldCreate();
  dWorldSetGravity(ode_world, 0, -32, 0);
  contact_group = dJointGroupCreate(0);
}

int shutdown() {
  if (contact_group) dJointGroupDestroy(contact_group);
  contact_group = nullptr;

  velk_log("Deallocating bikes\n");
  velk_log("Finished deallocating bikes\n");

  if (ode_world) {
    dWorldDestroy(ode_world);
    ode_world = nullptr;
    dCloseODE();
  }

  velk_log(nullptr);
  velk_sleep(1, 0);
  return 0;
}

}  // namespace

int shell_main(int /*argc*/, char** /*argv*/) {
  install_signal_handlers();
  // Standard output is already binary on this system; video capture writes frames to it.
  // A failed start must not look like success to a launcher: status 1, not 0.
  if (!fs_startup_check(shell_data_digest)) {
    velk_message_box("Problem starting Dorvane", "Can't find game data\n");
    return 1;
  }
  msg_clear();
  create_world();

  FrameLoop loop;
  main_loop(&loop);
  return shutdown();
}
