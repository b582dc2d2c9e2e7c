// Start-up and shutdown in their fixed orders. Each subsystem joins at its own step.
#include <csignal>
#include <cstdio>

#include <GL/gl.h>

#include "fs/fs.h"
#include "gl/gl.h"
#include "image/span.h"
#include "platform/velk.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "texture/texture.h"
#include "util/util.h"

const char* shell_data_digest = nullptr;
VelkWindow* main_window = nullptr;
int video_mode_in_use = 0;
dWorldID ode_world = nullptr;
dJointGroupID contact_group = nullptr;
HudTextures hud_textures;

namespace {

VelkAxis* cursor_axis_x = nullptr;
VelkAxis* cursor_axis_y = nullptr;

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

// What the driver offers, less what the settings turn off; the shader set when wanted.
void probe_gl() {
  glcaps_probe();
  velk_log("GL_VENDOR: %s\n", gl_caps.vendor);
  velk_log("GL_RENDERER: %s\n", gl_caps.renderer);
  velk_log("GL_VERSION: %s\n", gl_caps.version);
  velk_log("GL_EXTENSIONS: %s\n", gl_caps.extensions);
  // gl_caps_offered keeps the driver's own answer for the graphics menu.
  if (settings.ground_mipmaps.index == 0) gl_caps.generate_mipmap = 0;
  const bool shaders = settings.use_shader.index != 0 && gl_caps.fragment_shader;
  // A failed build leaves the fixed pipeline to draw everything.
  if (!shaders || !shader_init()) gl_caps.vertex_shader = gl_caps.fragment_shader = 0;
}

}  // namespace

bool shell_first_frame() {
  VelkFrame* frame = nullptr;
  for (int i = 0; i < FIRST_FRAME_TRIES && !frame; i++) {
    frame = velk_gl_begin_frame(main_window);
    if (!frame) velk_sleep(0, FIRST_FRAME_WAIT_USEC);
  }
  if (!frame) return false;
  probe_gl();
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0.196078f, 0.6f, 0.8f, 0);
  glEnable(GL_CULL_FACE);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (command_line.fugly) glShadeModel(GL_FLAT);
  // Loaded before the first track: generation 0, never purged; '!' keeps full resolution.
  hud_textures.tach = tex_load("!@tach.png");
  hud_textures.shifter = tex_load("!@shifter.png");
  hud_textures.pitboard = tex_load("!@pitboard.png");
  hud_textures.title = tex_load("!@title.ppm");
  return velk_gl_end_frame(main_window) != 0;
}

namespace {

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

  velk_axis_close(cursor_axis_x);
  velk_axis_close(cursor_axis_y);
  cursor_axis_x = cursor_axis_y = nullptr;

  velk_gl_close(main_window);
  main_window = nullptr;

  velk_log(nullptr);
  velk_sleep(1, 0);
  return status;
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

  // "Windowed" opens a window; every other entry is a fullscreen mode, "Default
  // Fullscreen" (size 0 x 0) being the desktop's.
  const bool windowed = settings.video_mode.index == VIDEO_MODE_WINDOWED;
  const int xres = settings_window_side(settings.xres), yres = settings_window_side(settings.yres);
  const unsigned depth = static_cast<unsigned>(settings_window_depth(command_line.depth));
  main_window = windowed ? velk_gl_open("Dorvane", xres, yres, depth, 0, 16, 0, 0)
                         : velk_gl_open("Dorvane", 0, 0, depth + VELK_OPEN_FULLSCREEN, 0, 16, 0, 0);
  if (!main_window) return 1;  // the platform has logged why
  video_mode_in_use = settings.video_mode.index;
  // A start that never got to draw is a failed start, whatever the shutdown does.
  if (!shell_first_frame()) return shutdown(1);

  cursor_axis_x = velk_axis_open(main_window, "cursor-x");
  cursor_axis_y = velk_axis_open(main_window, "cursor-y");

  create_world();

  FrameLoop loop;
  loop.window = main_window;
  loop.cursor_axis_x = cursor_axis_x;
  loop.cursor_axis_y = cursor_axis_y;
  loop.lock_fps = command_line.lock_fps;
  loop.warp = command_line.warp;
  window_width = settings.xres;  // until the first frame tells the real size
  window_height = settings.yres;
  main_loop(&loop);
  return shutdown(0);
}
