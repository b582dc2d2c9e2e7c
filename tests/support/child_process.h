// Starting a program of the project (the game) for an end-to-end test, with its own
// environment, and waiting for it with a deadline so a hung child fails the test.
#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

struct ChildProcess {
  pid_t pid = -1;
};

// Starts argv[0] with this process's environment, minus the names in unset, plus the
// "NAME=value" entries of set. pid -1 when it cannot be started. With an output path,
// standard output and error go to that file and standard input reads nothing.
ChildProcess child_start(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                         const std::vector<std::string>& unset = {}, const std::string& output_path = "");
// The exit status, or -1 when it was still running after timeout_s seconds (it is then
// killed) or ended by a signal.
int child_wait(ChildProcess* child, double timeout_s);
void child_signal(const ChildProcess& child, int signal);
// Whether it still runs; an ended child is reaped (pid -1).
bool child_running(ChildProcess* child);
// Runs a shell command line and returns its standard output.
std::string run_output(const std::string& command);
