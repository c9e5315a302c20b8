#include "platform/fs/file_system.h"

#include <gtest/gtest.h>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "servers/raw_server.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using FileSystem::FileError;

std::string Text(const std::optional<Bytes>& bytes) { return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>"; }

TEST(FileSystemTest, WriteFileAtomicReplacesAndLeavesNoTempFile) {
  TempFolder tmp;
  const std::string path = tmp.Path("a/b/c.txt");
  FileSystem::WriteFileAtomic(path, "first, longer content");
  // The explicit length of 9 keeps the NUL and the five bytes after it; a plain literal would stop
  // at "two". The text is also shorter than the 21 bytes before it, so any tail left over from the
  // old content would show.
  FileSystem::WriteFileAtomic(path, std::string("two\0bytes", 9));
  EXPECT_EQ(tmp.ReadFile("a/b/c.txt"), std::string("two\0bytes", 9));
  FileSystem::WriteFileAtomic(tmp.Path("a/b/empty"), "");
  EXPECT_EQ(tmp.List("a/b"), (std::vector<std::string>{"c.txt", "empty"}));
}

TEST(FileSystemTest, WriteFileAtomicFailureNamesThePathAndCleansUp) {
  TempFolder tmp;
  std::filesystem::create_directory(tmp.Path("dir"));
  FileSystem::WriteFileAtomic(tmp.Path("file"), "x");
  // A folder cannot be replaced by a file, and a file cannot hold one.
  for (const std::string& path : {tmp.Path("dir"), tmp.Path("file/inner.txt")}) {
    // EXPECT_THROW would not do here, because the message has to be inspected as well as the type.
    try {
      FileSystem::WriteFileAtomic(path, "data");
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(tmp.path()), std::string::npos) << e.what();
    }
  }
  // Both failed writes leave the folder as it was: no temporary file beside the targets and none
  // inside "dir".
  EXPECT_EQ(tmp.List(), (std::vector<std::string>{"dir", "file"}));
  EXPECT_TRUE(tmp.List("dir").empty());
}

// A write that fails half way (here: the file-size limit, as a full disk would) leaves the earlier
// content whole and no temporary file, for both the atomic and the durable form.
TEST(FileSystemTest, AWriteThatFailsMidwayKeepsTheOldContentWhole) {
  TempFolder tmp;
  const std::string path = tmp.Path("record.json");
  const std::string old(4096, 'o');
  FileSystem::WriteFileAtomic(path, old);
  const std::string larger(1 << 20, 'n');
  using Write = std::function<void(const std::string&, std::string_view)>;
  // Both write forms are put behind one signature, so the same checks run for each of them.
  const Write atomic = [](const std::string& p, std::string_view d) { FileSystem::WriteFileAtomic(p, d); };
  for (const Write& write : {atomic, Write(&FileSystem::WriteFileDurable)}) {
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // The limit of 65,536 bytes lies between the old 4,096 and the new 1,048,576, so the write
    // starts well and fails part of the way. Only the soft limit is lowered; the hard limit stays,
    // which lets the process raise it again afterwards.
    small.rlim_cur = 64 * 1024;
    // By default SIGXFSZ ends the process. While it is ignored, the write call returns an error
    // instead, which is the path under test.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
      write(path, larger);
    } catch (const FileError& e) {
      failed = true;
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal handling belong to the whole process, so both go back before the next round
    // and before later tests write files.
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(tmp.ReadFile("record.json") == old);  // not printed: 4 KiB either way
    EXPECT_EQ(tmp.List(), std::vector<std::string>{"record.json"});
  }
  // With the limit lifted the same path can be written again, so the failed attempts left nothing
  // that blocks it.
  FileSystem::WriteFileDurable(path, "new");
  EXPECT_EQ(tmp.ReadFile("record.json"), "new");
}

// Sizes on both sides of the sliced read (several threads from 64 MiB on), one not divisible by the
// slice count, so every slice boundary and the remainder are checked.
// A downloaded file is moved into place by a rename, or, when the temporary folder lies on another
// file system, by a copy renamed over the target; either way the source goes and the target is
// replaced whole.
TEST(FileSystemTest, PlaceFileMovesWithinAndAcrossFileSystems) {
  TempFolder tmp;
  // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
  // literal.
  char shm[] = "/dev/shm/quorvel-place-XXXXXX";
  const bool otherFs = ::mkdtemp(shm) != nullptr;
  const std::string content(3 << 20, 'x');
  for (const std::string& from : {tmp.Path("temp/a.bin"), std::string(shm) + "/a.bin"}) {
    // Without a folder in /dev/shm only the move inside the temporary folder is tested.
    if (from.rfind("/dev/shm", 0) == 0 && !otherFs) continue;
    FileSystem::WriteFileAtomic(from, content);
    // Each round needs an existing target, and the second move below takes the file away again, so
    // it is written anew.
    FileSystem::WriteFileAtomic(tmp.Path("content/sub/a.bin"), "old");
    FileSystem::PlaceFile(from, tmp.Path("content/sub/a.bin"));
    EXPECT_EQ(tmp.ReadFile("content/sub/a.bin"), content) << from;
    EXPECT_FALSE(std::filesystem::exists(from)) << from;
    EXPECT_EQ(tmp.List("content/sub"), std::vector<std::string>{"a.bin"}) << from;
    FileSystem::PlaceFile(tmp.Path("content/sub/a.bin"), tmp.Path("content/new/folder/a.bin"));  // folders made
    EXPECT_EQ(tmp.ReadFile("content/new/folder/a.bin"), content) << from;
  }
  EXPECT_THROW(FileSystem::PlaceFile(tmp.Path("missing"), tmp.Path("content/x")), FileError);
  if (otherFs) std::filesystem::remove_all(shm);
}

TEST(FileSystemTest, ReadWholeFileReadsEveryByteAndRemoveFileDeletes) {
  TempFolder tmp;
  // The sizes are an empty file, a small one and 135,266,307 bytes, which is three bytes past 129
  // MiB.
  for (std::size_t size : {std::size_t{0}, std::size_t{5000}, (std::size_t{129} << 20) + 3}) {
    std::string data(size, '\0');
    // The value grows by 131/128 per byte, so neighbouring bytes differ and the sequence now and
    // then skips a value: i = 42 gives 42, i = 43 gives 5633 >> 7 = 44.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131) >> 7);
    const std::string path = tmp.Path("file.bin");
    FileSystem::WriteFileAtomic(path, data);
    auto bytes = FileSystem::ReadWholeFile(path);
    ASSERT_TRUE(bytes) << size;
    // This must stop the test on a mismatch, because the memcmp below reads size bytes from both
    // buffers.
    ASSERT_EQ(bytes->size(), size);
    // An empty buffer may have a null data pointer, which memcmp must not be given, so size 0 is
    // settled first.
    EXPECT_TRUE(size == 0 || std::memcmp(bytes->data(), data.data(), size) == 0) << size;
    FileSystem::RemoveFile(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << size;
  }
  EXPECT_FALSE(FileSystem::ReadWholeFile(tmp.Path("missing")));
  EXPECT_FALSE(FileSystem::ReadWholeFile(tmp.path()));  // a folder
  EXPECT_NO_THROW(FileSystem::RemoveFile(tmp.Path("missing")));

  // A dead process's half-written temporary files go; files of similar names stay.
  for (const char* name : {"a.bin.tmp-0123456789ab", "a.bin", "a.bin.tmp-xyz", "a.bin.tmp-0123456789abc"})
    FileSystem::WriteFileAtomic(tmp.Path(name), "x");
  // Of the four names only the one with exactly twelve hex digits after ".tmp-" goes; three
  // letters or thirteen digits do not match.
  FileSystem::RemoveAtomicWriteLeftovers(tmp.path());
  EXPECT_FALSE(std::filesystem::exists(tmp.Path("a.bin.tmp-0123456789ab")));
  for (const char* name : {"a.bin", "a.bin.tmp-xyz", "a.bin.tmp-0123456789abc"})
    EXPECT_TRUE(std::filesystem::exists(tmp.Path(name))) << name;
}

TEST(FileSystemTest, AppendToFileAppendsAndCreates) {
  TempFolder tmp;
  FileSystem::AppendToFile(tmp.Path("log/error.log"), "one\n");
  // Appending nothing to an existing file succeeds and leaves its content as it was.
  FileSystem::AppendToFile(tmp.Path("log/error.log"), "");
  FileSystem::AppendToFile(tmp.Path("log/error.log"), "two\n");
  EXPECT_EQ(tmp.ReadFile("log/error.log"), "one\ntwo\n");
  EXPECT_THROW(FileSystem::AppendToFile(tmp.path(), "x"), FileError);
}

// Appends without a path go to the last path given: still after the file was removed behind its
// back (opened again there, with its folder), never after a Close.
TEST(FileSystemTest, AnAppendOnlyFileKeepsItsPathForAppendsWithoutOne) {
  TempFolder tmp;
  FileSystem::AppendOnlyFile file;
  EXPECT_FALSE(file.opened());
  EXPECT_THROW(file.Append("x"), FileError);
  file.Append(tmp.Path("log/Error.log"), "a");
  std::filesystem::remove_all(tmp.Path("log"));
  for (int i = 0; i < 64 && !std::filesystem::exists(tmp.Path("log/Error.log")); ++i) file.Append("b");
  EXPECT_EQ(tmp.ReadFile("log/Error.log"), "b");
  EXPECT_EQ(file.Append("c"), 2u);
  file.Close();
  EXPECT_FALSE(file.opened());
  EXPECT_THROW(file.Append("d"), FileError);
  EXPECT_EQ(tmp.ReadFile("log/Error.log"), "bc");
}

// A partial file continues at the length its record trusts: bytes past it go, a record that counts
// bytes the file lacks is refused, and a failing write is a FileError, not a short file.
TEST(FileSystemTest, APartialFileContinuesAtItsRecordedLength) {
  TempFolder tmp;
  FileSystem::PartialFile file;
  file.Open(tmp.Path("temp/a.bin"), 0);  // created, with its folder
  file.Append("abcdef");
  file.Open(tmp.Path("temp/a.bin"), 3);
  file.Append("XY");
  EXPECT_EQ(file.size(), 5u);
  file.Close();
  EXPECT_EQ(tmp.ReadFile("temp/a.bin"), "abcXY");
  EXPECT_THROW(file.Open(tmp.Path("temp/a.bin"), 6), FileError);
  file.Open(tmp.Path("temp/a.bin"), 5);
  FileSystem::InjectFault(1, ENOSPC);
  EXPECT_THROW(file.Append("Z"), FileError);
  FileSystem::InjectFault(0);
  file.Close();
  EXPECT_EQ(tmp.ReadFile("temp/a.bin"), "abcXY");
}

// Serves canned replies by request path on a loopback port of its own until destroyed.
class LocalHttpServer {
 public:
  // Binds to port 0, so the kernel picks a free port, then reads that port back for Url. The
  // thread starts last because Serve uses the listening socket and the replies.
  explicit LocalHttpServer(std::map<std::string, std::string> replies) : m_replies(std::move(replies)) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 8) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  // The order matters: shutdown makes accept fail, Serve returns, the join ends the thread, and
  // only then is the descriptor closed, so the thread never uses a closed one.
  ~LocalHttpServer() {
    ::shutdown(m_socket, SHUT_RDWR);  // wakes the blocked accept
    m_thread.join();
    ::close(m_socket);
  }
  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path); }

 private:
  // Handles one client at a time and one request per connection. It reads up to the blank line
  // that ends the headers and ignores any body.
  void Serve() {
    for (;;) {
      const int client = ::accept(m_socket, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      // For "GET /ok HTTP/1.1" start is 4 and the next space is at 7, which gives "/ok". If the
      // client sent nothing, npos + 1 wraps to 0, the path is empty and the answer is 404.
      const std::size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      const auto found = m_replies.find(path);
      const std::string reply = found != m_replies.end()
                                    ? found->second
                                    : "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
      (void)!::write(client, reply.data(), reply.size());
      ::close(client);
    }
  }

  // Filled before the thread starts and only read after that, so it needs no lock.
  std::map<std::string, std::string> m_replies;
  int m_socket{-1};
  int m_port{0};
  std::thread m_thread;
};

// Each extra header must bring its own line end, since the blank line that closes the header block
// follows directly.
std::string Reply(std::string_view status, std::string_view body, std::string_view headers = {}) {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(headers) + "\r\n" + std::string(body);
}

TEST(FileSystemTest, FetchUrlReadsFiles) {
  TempFolder tmp;
  FileSystem::WriteFileAtomic(tmp.Path("game.json"), R"({"version":"2.2.0"})");
  EXPECT_EQ(Text(FileSystem::FetchUrl("file://" + tmp.Path("game.json"))), R"({"version":"2.2.0"})");
  EXPECT_EQ(FileSystem::FetchUrl("file://" + tmp.Path("missing.json")), std::nullopt);
  EXPECT_EQ(FileSystem::FetchUrl("not a url"), std::nullopt);
}

TEST(FileSystemTest, FetchUrlOverHttpNeedsASuccessStatus) {
  TempFolder tmp;
  FileSystem::WriteFileAtomic(tmp.Path("secret"), "local file");
  LocalHttpServer server({
      {"/ok", Reply("200 OK", "hello")},
      {"/empty", Reply("204 No Content", "")},
      {"/moved", Reply("302 Found", "", "Location: /ok\r\n")},
      {"/to-file", Reply("302 Found", "", "Location: file://" + tmp.Path("secret") + "\r\n")},
      {"/error", Reply("500 Internal Server Error", "oops")},
      {"/not-modified", Reply("304 Not Modified", "")},
  });
  EXPECT_EQ(Text(FileSystem::FetchUrl(server.Url("/ok"))), "hello");
  // A success without a body is an empty value, not a missing one.
  EXPECT_EQ(Text(FileSystem::FetchUrl(server.Url("/empty"))), "");
  EXPECT_EQ(Text(FileSystem::FetchUrl(server.Url("/moved"))), "hello");
  // A redirect may not lead from HTTP to a local file; otherwise the content of "secret" would
  // come back here.
  EXPECT_EQ(FileSystem::FetchUrl(server.Url("/to-file")), std::nullopt);
  EXPECT_EQ(FileSystem::FetchUrl(server.Url("/missing")), std::nullopt);
  EXPECT_EQ(FileSystem::FetchUrl(server.Url("/error")), std::nullopt);
  // FetchUrl treats 304 as no result, whereas HttpResponse::IsSuccess accepts it.
  EXPECT_EQ(FileSystem::FetchUrl(server.Url("/not-modified")), std::nullopt);
  // Other protocols are refused before any connection is made.
  EXPECT_EQ(FileSystem::FetchUrl("ftp://127.0.0.1:1/x"), std::nullopt);
}

// A relative path that looks like "host:port/file" is a path: libcurl would guess http for it.
TEST(FileSystemTest, APathIsNeverFetchedAsAUrl) {
  // The handler writes the reply and returns false whatever Write returned.
  RawServer raw([](RawExchange& x) { return x.Write(Reply("200 OK", "from the network")) && false; });
  const std::string port = std::to_string(raw.port());
  for (const std::string& path : {"127.0.0.1:" + port + "/Quorvel/Config/game.json", "localhost:" + port + "/x"}) {
    EXPECT_EQ(FileSystem::FetchUrl(path), std::nullopt) << path;
  }
  // Checked before the fetch below, which does reach the server and would raise the count.
  EXPECT_EQ(raw.RequestCount(), 0u);
  EXPECT_EQ(Text(FileSystem::FetchUrl(raw.Url("/x"))), "from the network");  // a named scheme still is
}

}  // namespace
}  // namespace quorvel
