// The development server's content folder: nothing outside it is served, whatever the request path.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "servers/api_server.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The status line's code for a request target sent exactly as given (a client would normalise it).
int StatusOf(int port, const std::string& target) {
  // Each call opens its own loopback connection, so no state carries over from one target to the
  // next.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[4096];
  // The request asks for Connection: close, so the end of the reply is the server closing its
  // side, when recv returns 0. An error ends the loop too.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  // "HTTP/1.1 " is nine characters, so the code starts at offset 9 and atoi stops at the space
  // after it. A missing or cut reply gives -1, which matches neither 200 nor 404.
  return reply.size() > 12 ? std::atoi(reply.c_str() + 9) : -1;
}

TEST(ContentFolderTest, OnlyFilesInsideTheFolderAreServed) {
  TempFolder tmp;
  fs::create_directories(tmp.Path("content/res"));
  // The name begins with "content" too, so comparing paths as plain text prefixes would wrongly
  // count this sibling as inside the folder.
  fs::create_directories(tmp.Path("content-secret"));
  std::ofstream(tmp.Path("content/res/a.txt")) << "a";
  std::ofstream(tmp.Path("content-secret/s.txt")) << "secret";
  std::ofstream(tmp.Path("outside.txt")) << "outside";
  // The link's own path is inside the folder and only its target is not, so links must be resolved
  // before the check.
  fs::create_symlink(tmp.Path("outside.txt"), tmp.Path("content/res/link.txt"));
  fs::create_symlink(tmp.Path("content/res/a.txt"), tmp.Path("content/inner.txt"));

  ApiServer server;
  server.ServeFolder(tmp.Path("content"));
  EXPECT_EQ(StatusOf(server.port(), "/res/a.txt"), 200);
  EXPECT_EQ(StatusOf(server.port(), "/inner.txt"), 200);  // a link that stays inside
  for (const char* target : {"/../content-secret/s.txt", "/res/../../content-secret/s.txt", "/res/link.txt",
                             "/../outside.txt", "/res/a.txt%00.png", "/%2e%2e/outside.txt"})
    EXPECT_EQ(StatusOf(server.port(), target), 404) << target;
}

}  // namespace
}  // namespace quorvel
