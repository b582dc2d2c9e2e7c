// The game shell: start-up, the frame loop with its fixed 1/128 s step, and shutdown.
//
// Contract:
// - shell_main runs start-up, main_loop and shutdown in their fixed orders and returns
//   the exit status (0 after a normal shutdown, 1 when the game data is missing).
// - main_loop draws frames and runs as many steps of STEP as the elapsed time asks for
//   (at most 0.125 s of simulation per frame) until quit_requested is set.
// - The loop's timing reads its clock through FrameLoop::clock so tests can script it.
// - Each frame draws into FrameLoop::window when it gives a frame; a frame that cannot be
//   presented ends the loop. Without a window nothing is drawn and no event is read.
// - Input is read per step: each step takes the events stamped up to its own wall-clock
//   time. The pointer is read once per frame.
// - ode_world and contact_group exist from start-up to shutdown; subsystems that add
//   bodies and contacts read them.
#pragma once
#include <csignal>
#include <cstdint>

#include <ode/ode.h>

struct VelkWindow;
struct VelkAxis;

constexpr double STEP = 1.0 / 128;
constexpr double MAX_FRAME_TIME = 0.125;
constexpr int INPUT_CHANNELS = 9;

enum ViewMode { VIEW_FIRST_PERSON = 0, VIEW_EDITOR = 2, VIEW_CHASE = 3, VIEW_FREE = 4, VIEW_NO_TRACK = 5 };

// Seconds, as the frame timing sees them; the real one is velk_time / velk_sleep.
struct LoopClock {
  double (*now)(void* user);
  void (*sleep)(void* user, double seconds);
  void* user;
};
LoopClock loop_real_clock();

struct FrameLoop {
  int view_mode = VIEW_FIRST_PERSON;
  int paused = 0;
  double sim_time = 0;
  double target_time = 0;
  double last_time = 0;
  int menu_click_held = 0;
  // Command-line flags the timing honours: a fixed frame rate (0 = off) and warp.
  double lock_fps = 0;
  int warp = 0;
  LoopClock clock = loop_real_clock();
  VelkWindow* window = nullptr;
  // The pointer's axes ("cursor-x", "cursor-y"), opened by start-up; null reads as 0.
  VelkAxis* cursor_axis_x = nullptr;
  VelkAxis* cursor_axis_y = nullptr;
};

extern volatile std::sig_atomic_t quit_requested;
extern int window_width, window_height;
// The "Video Mode" entry the window was opened in; entry 1 is "Windowed".
constexpr int VIDEO_MODE_WINDOWED = 1;
extern int video_mode_in_use;
extern int menu_changed;
extern double min_frame_time, max_frame_time;
extern int frame_time_histogram[8];
extern float input_channels[INPUT_CHANNELS];
// The pointer in the window's client area, read once per frame.
extern int cursor_x, cursor_y;

extern VelkWindow* main_window;
extern dWorldID ode_world;
extern dJointGroupID contact_group;

// The RIPEMD-160 (40 hex digits) of the "zzzz.kzf" the game was built with; main sets it
// before shell_main. Start-up accepts only a data folder holding that archive.
extern const char* shell_data_digest;

// The textures start-up loads for the HUD and the loading screen (0 when missing).
struct HudTextures {
  uint32_t tach, shifter, pitboard, title;
};
extern HudTextures hud_textures;

int shell_main(int argc, char** argv);
// Start-up's first frame on main_window: waits for it, probes OpenGL (applying the
// graphics settings to the capabilities), builds the shaders, sets the drawing state and
// loads the HUD textures. False when no frame came or it could not be presented.
bool shell_first_frame();
void main_loop(FrameLoop* loop);

// The frame timing: measures the frame (histogram, caps, sleeps) and returns dt; the
// wall-clock time it ended on goes to *now.
double loop_frame_time(FrameLoop* loop, double* now);
// Runs the fixed steps that bring sim_time up to target_time; step gets each step's
// wall-clock time and whether it is the step that reaches now. Returns the step count.
int loop_run_steps(FrameLoop* loop, double now, void (*step)(FrameLoop*, double t, bool last));
typedef void (*LoopDispatch)(FrameLoop* loop, int code, int pressed);
// Takes the window's events for the step at wall-clock time t (every waiting one in the
// last step) and hands each to dispatch, oldest first.
void loop_take_events(FrameLoop* loop, double t, bool last, LoopDispatch dispatch);
// What one event does in the game (the step's own dispatch).
void loop_dispatch_event(FrameLoop* loop, int code, int pressed);
// Reads the pointer's axes into cursor_x and cursor_y.
void loop_read_pointer(FrameLoop* loop);
