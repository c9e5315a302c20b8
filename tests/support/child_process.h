// ChildProcess: runs a program of ours as a child with its output in files, so tests can drive the
// real executables (and kill them at chosen moments).
//
//   ChildProcess shell({exe, "--data", dir, "--trace", trace});
//   int code = shell.Wait(std::chrono::seconds(30));   // -1 when it had to be killed
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quorvel {

class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> argv);
  ~ChildProcess();  // kills a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code, or -1 when the child did not end in time (it is then killed) or died by a signal.
  int Wait(std::chrono::milliseconds timeout);
  void Kill();  // SIGKILL and reap
  void Terminate();  // SIGTERM, so the child can stop what it started; Wait reaps it
  bool running();
  pid_t pid() const { return m_pid; }
  std::string Stdout() const { return m_output.ReadFile("stdout"); }
  std::string Stderr() const { return m_output.ReadFile("stderr"); }

 private:
  pid_t m_pid{-1};
  int m_status{0};
  TempFolder m_output;
};

}  // namespace quorvel
