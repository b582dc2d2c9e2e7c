// Start-up and shutdown in their fixed orders. Each subsystem joins at its own step.
#include <csignal>
#include <cstdio>

#include "fs/fs.h"
#include "image/span.h"
#include "platform/velk.h"
#include "shell/settings.h"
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

int shell_main(int argc, char** argv) {
  install_signal_handlers();
  // Standard output is already binary on this system; video capture writes frames to it.
  // A failed start must not look like success to a launcher: status 1, not 0.
  if (!fs_startup_check(shell_data_digest)) {
    velk_message_box("Problem starting Dorvane", "Can't find game data\n");
    return 1;
  }
  settings_clear_server_history(&settings);
  msg_clear();
  mmx_detect();
  // A first run without a configuration file starts from the safest graphics settings.
  settings_apply_preset(&settings, PRESET_COMPATIBILITY);
  engine_params = engine_derive(settings);

  // The command line overrides both. Its errors end the run before anything was opened,
  // and without the shutdown, which would rewrite the configuration file.
  switch (parse_options(argc, argv)) {
    case OPTIONS_GO_ON:
      break;
    case OPTIONS_ERROR:
      return 1;
    case OPTIONS_OPEN_HOME:
      fs_open_user_folder();
      return 0;
  }
  create_world();

  FrameLoop loop;
  loop.lock_fps = command_line.lock_fps;
  loop.warp = command_line.warp;
  main_loop(&loop);
  return shutdown();
}
