/*
 * Opens URLs through the installed replacement, if any, or else by spawning xdg-open, with a
 * detached thread waiting for the child; a failed spawn ends as a logged warning.
 */
#include "engine/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine/engine_log.h"

extern char** environ;

namespace quorvel {
namespace {

bool SpawnUrlHandler(std::string_view url, std::string& error) {
  std::string program = "xdg-open";
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, so rc goes to strerror.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  // Reap the handler whenever it ends, so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool UrlOpener::Open(std::string_view url) {
  if (url.empty()) return false;
  // A replacement's answer is final, with no fallback.
  if (m_opener) return m_opener(url);
  std::string error;
  if (SpawnUrlHandler(url, error)) return true;
  m_log.Write(LogType::Warning, "OpenURL: cannot start xdg-open for " + std::string(url) + ": " + error);
  return false;
}

}  // namespace quorvel
