/*
 * Starts a program with posix_spawn in an edited copy of this process's environment, then polls it
 * until it ends or its deadline passes. Once child_wait or child_running has reaped the child, the
 * pid becomes -1 and the functions here leave that record alone, so a number the system has reused
 * is not signalled. run_output stands apart and reads a shell command through popen.
 */
#include "support/child_process.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/velk.h"

extern char** environ;

ChildProcess child_start(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                         const std::vector<std::string>& unset, const std::string& output_path) {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const std::string& n : unset) drop = drop || n == name;
    // An inherited entry that set replaces is left out, so the new value does not compete with an
    // old one of the same name.
    for (const std::string& s : set) drop = drop || s.substr(0, s.find('=')) == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());

  std::vector<char*> args, envp;
  // The arrays only point into the strings of argv and env, so neither may change before
  // posix_spawn returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: descriptor 1 must be the file before 2 is made
    // a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  ChildProcess child;
  if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

int child_wait(ChildProcess* child, double timeout_s) {
  if (child->pid <= 0) return -1;
  int status = 0;
  // Only the sleeps are counted, so 10 s means about 500 polls. A timeout of 0 goes straight to
  // the kill.
  for (double waited = 0; waited < timeout_s; waited += 0.02) {
    pid_t r = waitpid(child->pid, &status, WNOHANG);
    if (r == child->pid) {
      child->pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (r < 0) return -1;
    velk_sleep(0, 20000);
  }
  kill(child->pid, SIGKILL);
  // SIGKILL cannot be caught, so this wait may block; it reaps the child.
  waitpid(child->pid, &status, 0);
  child->pid = -1;
  return -1;
}

bool child_running(ChildProcess* child) {
  if (child->pid <= 0) return false;
  int status;
  if (waitpid(child->pid, &status, WNOHANG) != child->pid) return true;
  // The exit status is dropped here, so a later child_wait returns -1.
  child->pid = -1;
  return false;
}

void child_signal(const ChildProcess& child, int signal) {
  if (child.pid > 0) kill(child.pid, signal);
}

std::string run_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}
