/*
 * Runs varnishd as a child process with a generated VCL file, its work folder and its log all in
 * one scratch folder. The constructor tries up to five ports through TryStart, which returns only
 * once the port accepts connections or the attempt has failed. Only a successful attempt sets
 * m_pid and m_port; Stop relies on m_pid to end and reap the child, and the destructor calls it
 * before deleting the folder.
 */
#include "servers/varnish_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "servers/free_port.h"

namespace quorvel {

namespace {
constexpr const char* kVarnishd = "/usr/sbin/varnishd";
}

std::string VarnishServer::Unavailable() {
  if (::access(kVarnishd, X_OK) != 0) return "no varnishd (scripts/setup installs Debian's varnish)";
  return {};
}

VarnishServer::VarnishServer(int originPort, std::chrono::seconds ttl) {
  char scratch[] = "/tmp/quorvel-varnish-XXXXXX";
  if (!::mkdtemp(scratch)) throw std::runtime_error("cannot make a scratch folder for varnishd");
  m_scratch = scratch;
  // varnishd reads its VCL as its own unprivileged user.
  std::filesystem::permissions(m_scratch, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
  // A port found free can be taken before varnishd binds it, so each attempt asks for a new one.
  for (int attempt = 0; attempt < 5; ++attempt)
    if (TryStart(FreeLoopbackPort(), originPort, ttl)) return;
  // The log lies in the scratch folder, so it is read before the removal. The destructor does not
  // run when a constructor throws, hence the cleanup here.
  std::ifstream log(m_scratch / "varnishd.log");
  std::ostringstream text;
  text << log.rdbuf();
  std::error_code ec;
  std::filesystem::remove_all(m_scratch, ec);
  throw std::runtime_error("varnishd did not start: " + text.str());
}

VarnishServer::~VarnishServer() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(m_scratch, ec);
}

std::string VarnishServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

// Returns false with the child already reaped, so the caller can try again; the VCL is rewritten
// each time. A ttl of one hour is written as "3600s".
bool VarnishServer::TryStart(int port, int originPort, std::chrono::seconds ttl) {
  const std::string s = m_scratch.string();
  // Every answer to a GET is kept for the whole ttl, whatever the origin's headers say: the edge of
  // a CDN configured to hold content, not to revalidate it.
  std::ofstream(m_scratch / "edge.vcl", std::ios::trunc)
      << "vcl 4.1;\n"
      << "backend origin { .host = \"127.0.0.1\"; .port = \"" << originPort << "\"; }\n"
      << "sub vcl_backend_response {\n"
      << "  if (bereq.method == \"GET\" && beresp.status == 200) {\n"
      << "    set beresp.ttl = " << ttl.count() << "s;\n"
      << "    set beresp.grace = 0s;\n"
      << "    unset beresp.http.Set-Cookie;\n"
      << "    return (deliver);\n"
      << "  }\n"
      << "}\n";
  std::filesystem::permissions(m_scratch / "edge.vcl", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  // -F keeps varnishd in the foreground, so the forked pid stays the one to watch and signal.
  std::vector<std::string> args = {kVarnishd, "-F", "-a", "127.0.0.1:" + std::to_string(port), "-f",
                                   s + "/edge.vcl", "-n", s + "/work", "-s", "malloc,64m"};
  // These pointers refer to the strings in args, which must stay unchanged until execv.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string logPath = s + "/varnishd.log";
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // pid reveals that.
    if (::getppid() != parent) ::_exit(127);
    // Appending keeps the output of earlier attempts for the constructor's error message.
    int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;  // most likely the port was taken
    if (WaitUntilAccepting(port, std::chrono::milliseconds(0))) {
      m_pid = pid;
      m_port = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

void VarnishServer::Stop() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);  // the manager stops its cache child
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  // Zero means the child is still running. After ten seconds it is killed, and the blocking
  // waitpid reaps it.
  while (::waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Makes a second Stop, such as the destructor's, a no-op and avoids signalling a reused pid.
  m_pid = -1;
}

}  // namespace quorvel
