// Requests to the development server's request handling (the scripted server it runs on): paths
// resolved inside the served folder, ranges over files streamed from disk, any bytes on the
// connection. After each, the server must still serve a plain request, and never a file from
// outside its folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz_input.h"
#include "servers/api_server.h"

namespace {

// Sends `request` and reads what comes back until the server closes or `wait` passes without a
// byte (the connection stays open for writing: the server answers no half-closed client).
std::string Exchange(int port, std::string_view request, long waitMs) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0) {
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    for (ssize_t n; answer.size() < (1u << 20) && (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
      answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  static const std::filesystem::path root = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("quorvel-fuzz-devserver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "served/lessons");
    std::ofstream(dir / "served/lessons/unit1.json") << R"({"title":"served"})";
    std::ofstream(dir / "secret.txt") << "OUTSIDE-THE-FOLDER";
    return dir;
  }();
  static ApiServer* server = [] {
    auto* s = new ApiServer();  // lives as long as the process
    s->SetRecording(false);
    s->SetBodyLimit(1u << 16);
    s->ServeFolder(root / "served");
    return s;
  }();
  const std::string answer = Exchange(server->port(), fuzz::Text(data, size), 30);
  fuzz::Require(answer.find("OUTSIDE-THE-FOLDER") == std::string::npos, "no file outside the served folder");
  const std::string plain =
      Exchange(server->port(), "GET /lessons/unit1.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 5000);
  fuzz::Require(plain.find(R"({"title":"served"})") != std::string::npos, "the server still serves a plain request");
  return 0;
}
