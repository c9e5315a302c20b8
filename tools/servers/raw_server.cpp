#include "servers/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quorvel {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool RawExchange::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (m_stopping->load()) return false;
    pollfd p{m_fd, POLLOUT, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process. A send may take only part of the bytes, so the loop continues with the rest.
    const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawExchange::Pause(std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (std::chrono::steady_clock::now() < end) {
    if (m_stopping->load()) return false;
    // Sleeping in slices of at most 10 ms lets a long pause notice Stop early.
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(d, std::chrono::milliseconds(10)));
  }
  return !m_stopping->load();
}

void RawExchange::Reset() {
  linger l{1, 0};  // a zero linger time turns close into a reset
  ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
  ::shutdown(m_fd, SHUT_RDWR);
}

std::string RawExchange::Header(std::string_view name) const {
  std::string_view rest(head);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !SameName(line.substr(0, colon), name)) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return std::string(value);
  }
  return {};
}

struct RawServer::Impl {
  Script script;
  int listenFd{-1};
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  std::mutex mutex;
  // One thread per connection; finished ones are joined as new ones come, so a long-running server
  // (a fuzz target's) does not keep a stack mapped per connection it ever served.
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Connection> connections;
  std::vector<std::string> targets;

  // Runs on the connection's own thread and owns fd, closing it on every way out. Bytes read past
  // one request stay in buffer and start the next, so pipelined requests work.
  void Serve(RawServer& owner, int fd) {
    std::string buffer;
    char chunk[16384];
    auto fill = [&]() -> bool {
      while (!stopping.load()) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r < 0) return false;
        if (r == 0) continue;
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
      }
      return false;
    };
    for (;;) {
      std::size_t end;
      while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
        if (!fill()) goto done;
      {
        RawExchange x;
        x.m_fd = fd;
        x.m_stopping = &stopping;
        x.head = buffer.substr(0, end);
        buffer.erase(0, end + 4);
        const std::size_t sp = x.head.find(' ');
        // For "GET /a HTTP/1.1" sp is 3 and the next space is at 6, so this takes 6 - 3 - 1 = 2
        // characters, "/a".
        x.target = x.head.substr(sp + 1, x.head.find(' ', sp + 1) - sp - 1);
        // A missing header gives an empty string, which parses as 0 and so means no body.
        const std::size_t length = std::strtoull(x.Header("Content-Length").c_str(), nullptr, 10);
        while (buffer.size() < length)
          if (!fill()) goto done;
        x.body = buffer.substr(0, length);
        buffer.erase(0, length);
        {
          // Index and push share one lock, so a request's index is its position in Targets(). The
          // lock is released before the script runs; scripts on different connections can run at
          // once and must guard state they share.
          std::lock_guard lock(mutex);
          x.index = targets.size();
          targets.push_back(x.target);
        }
        ++owner.m_requests;
        if (!script(x)) break;
      }
    }
  done:
    ::close(fd);
  }
};

RawServer::RawServer(Script script) : m_impl(std::make_unique<Impl>()) {
  Impl& impl = *m_impl;
  impl.script = std::move(script);
  impl.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  const int one = 1;
  ::setsockopt(impl.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (impl.listenFd < 0 || ::bind(impl.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(impl.listenFd, 64) != 0 ||
      ::getsockname(impl.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (impl.listenFd >= 0) ::close(impl.listenFd);
    throw std::runtime_error("RawServer: cannot open a loopback listener");
  }
  m_port = ntohs(addr.sin_port);
  impl.acceptor = std::thread([this, &impl] {
    while (!impl.stopping.load()) {
      pollfd p{impl.listenFd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(impl.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(impl.mutex);
      auto finished = std::partition(impl.connections.begin(), impl.connections.end(),
                                     [](const Impl::Connection& c) { return !c.done->load(); });
      for (auto it = finished; it != impl.connections.end(); ++it) it->thread.join();
      impl.connections.erase(finished, impl.connections.end());
      auto done = std::make_shared<std::atomic<bool>>(false);
      impl.connections.push_back({std::thread([this, &impl, fd, done] {
                                    impl.Serve(*this, fd);
                                    *done = true;
                                  }),
                                  done});
    }
  });
}

RawServer::~RawServer() { Stop(); }

void RawServer::Stop() {
  Impl& impl = *m_impl;
  impl.stopping = true;
  if (impl.acceptor.joinable()) impl.acceptor.join();
  std::vector<Impl::Connection> threads;
  {
    std::lock_guard lock(impl.mutex);
    threads.swap(impl.connections);
  }
  for (auto& c : threads) c.thread.join();
  if (impl.listenFd >= 0) ::close(impl.listenFd);
  impl.listenFd = -1;
}

std::string RawServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<std::string> RawServer::Targets() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->targets;
}

}  // namespace quorvel
