/*
 * Runs an nginx child process for as long as one object lives. The constructor makes a scratch
 * folder and hands TryStart one free port after another; TryStart writes the configuration, forks,
 * and polls until the port accepts connections or the child is gone. The process id and port are
 * stored only after a successful start, so Stop does nothing when there is no child. The
 * destructor stops the child before it removes the folder that the child's config, logs and temp
 * paths point into.
 */
#include "servers/nginx_server.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "servers/free_port.h"
#include "servers/net_link.h"

namespace quorvel {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

NginxServer::NginxServer(std::filesystem::path root, NginxOptions options)
    : m_root(std::filesystem::absolute(std::move(root))), m_options(std::move(options)) {
  // mkdtemp replaces the X's in place, so the pattern has to be a writable string; afterwards it
  // holds the folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-nginx-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder for nginx");
  m_scratch = pattern;
  // Another process can take the free port between our probe and nginx's bind: try a few.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (TryStart(FreeLoopbackPort())) return;
  }
  // The log is read before its folder goes. The folder is removed by hand because no destructor
  // runs for an object whose constructor threw.
  std::string log = ReadAll(m_scratch / "error.log");
  std::filesystem::remove_all(m_scratch);
  throw std::runtime_error("nginx did not start: " + log);
}

NginxServer::~NginxServer() {
  Stop();
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(m_scratch, ec);
}

std::string NginxServer::Url(std::string_view path) const {
  const bool tls = !m_options.certificateFile.empty() && !m_options.keyFile.empty();
  return std::string(tls ? "https" : "http") + "://" + m_options.listenAddress + ":" + std::to_string(m_port) + std::string(path);
}

bool NginxServer::TryStart(int port) {
  const std::string s = m_scratch.string();
  // These match the temp paths in the config below. On a second attempt the folders already exist,
  // which create_directories accepts.
  for (const char* sub : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    std::filesystem::create_directories(m_scratch / sub);
  const bool tls = !m_options.certificateFile.empty() && !m_options.keyFile.empty();
  std::ofstream conf(m_scratch / "nginx.conf", std::ios::trunc);
  // Without a daemon and a master, the forked process is itself the server, so waitpid and kill on
  // its pid act on the right process.
  conf << "daemon off;\n"
       << "master_process off;\n"
       << "worker_processes 1;\n"
       << "pid " << s << "/nginx.pid;\n"
       << "error_log " << s << "/error.log warn;\n"
       << "events { worker_connections 1024; }\n"
       << "http {\n"
       << "  access_log off;\n"
       << "  default_type application/octet-stream;\n"
       << "  types { text/plain txt; application/json json; text/html html; }\n"
       << "  sendfile on;\n  tcp_nopush on;\n  tcp_nodelay on;\n"
       << "  keepalive_timeout 60s;\n  keepalive_requests 1000000;\n"
       << "  client_body_temp_path " << s << "/client_body;\n"
       << "  proxy_temp_path " << s << "/proxy;\n"
       << "  fastcgi_temp_path " << s << "/fastcgi;\n"
       << "  uwsgi_temp_path " << s << "/uwsgi;\n"
       << "  scgi_temp_path " << s << "/scgi;\n"
       << "  server {\n"
       << "    listen " << m_options.listenAddress << ":" << port << (tls ? " ssl" : "")
       << (tls && m_options.http2 ? " http2" : "") << ";\n"
       << "    server_name localhost;\n"
       << "    root " << m_root.string() << ";\n";
  if (tls) {
    conf << "    ssl_certificate " << m_options.certificateFile << ";\n"
         << "    ssl_certificate_key " << m_options.keyFile << ";\n";
  }
  // Inserted as given, so every directive must bring its own semicolon.
  conf << "    " << m_options.serverDirectives << "\n"
       << "    location / { }\n"
       << "  }\n"
       << "}\n";
  // Closing flushes the text to disk before the child can read it.
  conf.close();

  // Everything the child needs is built before fork: after it only async-signal-safe calls.
  std::vector<std::string> args = {m_options.executable, "-p", s + "/",         "-c",
                                   s + "/nginx.conf",    "-e", s + "/error.log"};
  // The pointers lead into the strings of args, so args must not change or go away before execv.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string logPath = s + "/stderr.log";
  const pid_t parent = ::getpid();
  const std::string netnsPath = m_options.netns.empty() ? std::string() : "/run/netns/" + m_options.netns;

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent pid shows that case.
    if (::getppid() != parent) ::_exit(127);
    if (!netnsPath.empty()) {
      // Joined before execv, so that nginx makes its listening socket inside the namespace.
      const int ns = ::open(netnsPath.c_str(), O_RDONLY);
      if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) ::_exit(126);
      ::close(ns);
    }
    int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  // The limit holds for each attempt, not for the whole constructor.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // This waitpid also reaps the child, so nothing is left to kill on this path.
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;  // exited: most likely the port was taken
    bool accepting = false;
    if (m_options.netns.empty()) {
      accepting = WaitUntilAccepting(port, std::chrono::milliseconds(0));
    } else {
      // The address is reachable only from within the namespace, so the probe runs there. RunIn
      // waits for the function, which keeps the captured references valid.
      NetLink::RunIn(m_options.netns, [&] {
        accepting = WaitUntilAccepting(port, std::chrono::milliseconds(0), m_options.listenAddress.c_str());
      });
    }
    if (accepting) {
      m_pid = pid;
      m_port = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

void NginxServer::Stop() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);  // fast shutdown: open keep-alive connections are dropped
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Zero means still running. The child's pid ends the loop, and so does -1 on an error.
  while (::waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Makes a second Stop, such as the destructor's, return at once instead of signalling a pid the
  // system may have given to another process.
  m_pid = -1;
}

}  // namespace quorvel
