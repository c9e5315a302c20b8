/*
 * Starts a program with fork and execv, sends its output to files in a temporary folder and tracks
 * it by pid. A positive m_pid means a child not yet reaped; running, Wait and Kill set it to -1
 * once it is, so a recycled pid is not signalled later.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace quorvel {

ChildProcess::ChildProcess(std::vector<std::string> argv) {
  // The pointers refer to argv's own strings, and execv needs the closing null.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // Built before the fork, so the child allocates no memory before execv.
  const std::string out = m_output.Path("stdout"), err = m_output.Path("stderr");
  m_pid = ::fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Terminate() {
  if (m_pid > 0) ::kill(m_pid, SIGTERM);
}

bool ChildProcess::running() {
  if (m_pid <= 0) return false;
  if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
    m_pid = -1;
    return false;
  }
  return true;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    // Checked after running(), so even a zero timeout looks at the child once.
    if (std::chrono::steady_clock::now() >= deadline) {
      Kill();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

void ChildProcess::Kill() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, &m_status, 0);
  m_pid = -1;
}

}  // namespace quorvel
