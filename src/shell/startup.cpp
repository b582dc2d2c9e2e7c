// Start-up and shutdown in their fixed orders. Each subsystem joins at its own step.
#include <csignal>
#include <cstdio>

#include <GL/gl.h>

#include "platform/velk.h"
#include "shell/shell.h"
#include "util/util.h"

VelkWindow* main_window = nullptr;
dWorldID ode_world = nullptr;
dJointGroupID contact_group = nullptr;

namespace {

// The window the game opens until the settings exist: the "Windowed" video mode at the
// default "xres" x "yres", colour depth of "--depth". SETTINGS: take these from them.
constexpr int START_XRES = 640;
constexpr int START_YRES = 480;
constexpr unsigned START_DEPTH = 16;
constexpr unsigned START_FLAGS = START_DEPTH;  // + VELK_OPEN_FULLSCREEN for a fullscreen mode

constexpr int FIRST_FRAME_TRIES = 162;
constexpr int FIRST_FRAME_WAIT_USEC = 62500;  // 1/16 s: about ten seconds in all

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

// Waits for the window to give its first frame and sets up the drawing state in it.
// False when no frame came or the first one could not be presented.
bool first_frame() {
  VelkFrame* frame = nullptr;
  for (int i = 0; i < FIRST_FRAME_TRIES && !frame; i++) {
    frame = velk_gl_begin_frame(main_window);
    if (!frame) velk_sleep(0, FIRST_FRAME_WAIT_USEC);
  }
  if (!frame) return false;
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0.196078f, 0.6f, 0.8f, 0);
  glEnable(GL_CULL_FACE);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return velk_gl_end_frame(main_window) != 0;
}

int shutdown(int status) {
  if (contact_group) dJointGroupDestroy(contact_group);
  contact_group = nullptr;

  velk_log("Deallocating bikes\n");
  velk_log("Finished deallocating bikes\n");

  if (ode_world) {
    dWorldDestroy(ode_world);
    ode_world = nullptr;
    dCloseODE();
  }

  velk_gl_close(main_window);
  main_window = nullptr;

  velk_log(nullptr);
  velk_sleep(1, 0);
  return status;
}

}  // namespace

int shell_main(int /*argc*/, char** /*argv*/) {
  install_signal_handlers();
  // Standard output is already binary on this system; video capture writes frames to it.
  msg_clear();

  main_window = velk_gl_open("Dorvane", START_XRES, START_YRES, START_FLAGS, 0, 16, 0, 0);
  if (!main_window) return 1;  // the platform has logged why
  // A start that never got to draw is a failed start, whatever the shutdown does.
  if (!first_frame()) return shutdown(1);

  create_world();

  FrameLoop loop;
  loop.window = main_window;
  window_width = START_XRES;  // until the first frame tells the real size
  window_height = START_YRES;
  main_loop(&loop);
  return shutdown(0);
}
