// FaultServer: the development server's two services (the version check and a content folder with
// Range support) written byte by byte, so one path at a time can misbehave the way networks and
// broken servers do. Built on RawServer; the fault matrix test drives the shell against it.
//
//   FaultServer server(contentDir, updatesJson);              // "{server}" becomes its address
//   server.SetFault("/2.2.0.1/version.json", NetFault::Reset);
//   ... run the shell with apiUrl server.Url("") ...
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "servers/raw_server.h"

namespace quorvel {

enum class NetFault : int {
  None = 0,
  Refuse = 1,           // the connection is reset before a byte of the reply
  Reset = 2,            // headers and half the body, then a reset
  Stall = 3,            // the headers, then silence for stallFor
  Trickle = 4,          // the body at 1 KiB/s
  IgnoreRange = 5,      // a Range request gets 200 and the whole body
  BadContentRange = 6,  // a Range request gets 206 with a range that starts elsewhere
  ClientError = 7,      // 404
  ServerError = 8,      // 503
  NoLength = 9,         // no Content-Length: the close ends the body
  LongerBody = 10,      // more bytes than Content-Length announces
  Endless = 11,         // a body that never ends
  FoldedHeader = 12,    // the first header line is a folded continuation
  RedirectLoop = 13,    // 302 back to the same path, for ever
};

const char* NetFaultName(NetFault fault);

class FaultServer {
 public:
  FaultServer(std::filesystem::path content, std::string updatesJson);
  int port() const { return m_raw->port(); }
  std::string Url(std::string_view path) const { return m_raw->Url(path); }
  void SetFault(std::string path, NetFault fault);
  void ClearFaults();
  std::chrono::milliseconds stallFor{std::chrono::seconds(5)};
  void Stop() { m_raw->Stop(); }

 private:
  bool Answer(RawExchange& x);
  std::filesystem::path m_content;
  std::string m_updates;
  std::mutex m_mutex;
  std::map<std::string, NetFault> m_faults;
  std::unique_ptr<RawServer> m_raw;
};

}  // namespace quorvel
