/*
 * Answers HTTP requests for an update document and a folder of files, and spoils the reply on
 * paths that have a fault set. RawServer gets Answer as its handler; Answer replies at once for
 * faults that need no content, and otherwise builds the correct reply first and lets the last
 * switch decide how its bytes go out. The handler and the setters share the fault map under one
 * mutex, so faults can change while the server runs.
 */
#include "servers/fault_server.h"

#include <fstream>
#include <sstream>

namespace quorvel {

const char* NetFaultName(NetFault fault) {
  switch (fault) {
    case NetFault::None: return "none";
    case NetFault::Refuse: return "refused";
    case NetFault::Reset: return "reset mid-body";
    case NetFault::Stall: return "stall past the time-out";
    case NetFault::Trickle: return "trickle at 1 KiB/s";
    case NetFault::IgnoreRange: return "200 to a Range request";
    case NetFault::BadContentRange: return "bad Content-Range";
    case NetFault::ClientError: return "4xx";
    case NetFault::ServerError: return "5xx";
    case NetFault::NoLength: return "no Content-Length";
    case NetFault::LongerBody: return "body longer than announced";
    case NetFault::Endless: return "endless body";
    case NetFault::FoldedHeader: return "folded header";
    case NetFault::RedirectLoop: return "redirect loop";
  }
  return "?";
}

FaultServer::FaultServer(std::filesystem::path content, std::string updatesJson)
    : m_content(std::filesystem::canonical(content)), m_updates(std::move(updatesJson)) {
  m_raw = std::make_unique<RawServer>([this](RawExchange& x) { return Answer(x); });
  const std::string base = m_raw->Url("");
  // The address is known only once m_raw exists, so the placeholders are filled in here. Stepping
  // over the inserted text keeps the search from scanning it again.
  for (std::size_t p = 0; (p = m_updates.find("{server}", p)) != std::string::npos; p += base.size())
    m_updates.replace(p, 8, base);
}

void FaultServer::SetFault(std::string path, NetFault fault) {
  std::lock_guard lock(m_mutex);
  m_faults[std::move(path)] = fault;
}

void FaultServer::ClearFaults() {
  std::lock_guard lock(m_mutex);
  m_faults.clear();
}

bool FaultServer::Answer(RawExchange& x) {
  const std::string path = x.target.substr(0, x.target.find('?'));
  NetFault fault = NetFault::None;
  {
    // The lock covers just the lookup: a stalled or trickled reply would otherwise block SetFault
    // and other requests for seconds.
    std::lock_guard lock(m_mutex);
    if (auto f = m_faults.find(path); f != m_faults.end()) fault = f->second;
  }
  auto head = [](int status, const char* reason, const std::string& extra) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extra + "\r\n";
  };
  if (fault == NetFault::Refuse) {
    x.Reset();
    return false;
  }
  if (fault == NetFault::ClientError) return x.Write(head(404, "Not Found", "Content-Length: 9\r\n") + "not found");
  if (fault == NetFault::ServerError)
    return x.Write(head(503, "Service Unavailable", "Content-Length: 4\r\n") + "busy");
  if (fault == NetFault::RedirectLoop) return x.Write(head(302, "Found", "Location: " + path + "\r\nContent-Length: 0\r\n"));

  // What a well-behaved server would send.
  std::string body;
  std::string type = "application/octet-stream";
  int status = 200;
  std::string extra;
  if (path == "/student/version/check") {
    body = m_updates;
    type = "application/json";
  } else {
    std::error_code ec;
    // Resolving ".." and links first makes the prefix test below work on the real location; the
    // added slash keeps a sibling such as /srv/content2 from matching /srv/content.
    const std::filesystem::path file = std::filesystem::weakly_canonical(m_content / path.substr(1), ec);
    if (ec || !file.string().starts_with(m_content.string() + "/") || !std::filesystem::is_regular_file(file, ec))
      return x.Write(head(404, "Not Found", "Content-Length: 9\r\n") + "not found");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    body = content.str();
    const std::string range = x.Header("Range");
    if (range.starts_with("bytes=") && fault != NetFault::IgnoreRange) {
      // Just the start offset is read, so a partial reply runs to the end of the file: bytes=400-
      // on 1000 bytes gives 400-999/1000 and a body of 600.
      const std::size_t from = std::strtoull(range.c_str() + 6, nullptr, 10);
      // Also catches an empty file, where size() - 1 below would wrap around.
      if (from >= body.size()) {
        return x.Write(head(416, "Range Not Satisfiable", "Content-Range: bytes */" + std::to_string(body.size()) +
                                                              "\r\nContent-Length: 0\r\n"));
      }
      // The body still starts at from; for 1000 the header claims 501.
      const std::size_t start = fault == NetFault::BadContentRange ? from / 2 + 1 : from;
      extra = "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(body.size() - 1) + "/" +
              std::to_string(body.size()) + "\r\n";
      body = body.substr(from);
      status = 206;
    }
  }
  const char* reason = status == 206 ? "Partial Content" : "OK";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  const std::string common = "Content-Type: " + type + "\r\n" + extra;
  switch (fault) {
    case NetFault::Reset:
      // The pause gives the client time to read the first half, since a reset can discard data it
      // has not read yet.
      if (x.Write(head(status, reason, common + length)) && x.Write(body.substr(0, body.size() / 2))) x.Pause(std::chrono::milliseconds(50));
      x.Reset();
      return false;
    case NetFault::Stall:
      if (x.Write(head(status, reason, common + length))) x.Pause(stallFor);
      return false;
    case NetFault::Trickle: {
      if (!x.Write(head(status, reason, common + length))) return false;
      // 256 bytes every 250 ms make 1 KiB/s; a 1000-byte body takes four pieces, the last of 232
      // bytes.
      for (std::size_t at = 0; at < body.size(); at += 256)
        if (!x.Write(body.substr(at, 256)) || !x.Pause(std::chrono::milliseconds(250))) return false;
      return true;
    }
    case NetFault::NoLength:
      // The result is false even after a full write, because only the close marks the end of this
      // body.
      return x.Write(head(status, reason, common + "Connection: close\r\n") + body) && false;
    case NetFault::LongerBody:
      return x.Write(head(status, reason, common + length + "Connection: close\r\n") + body + std::string(4096, 'X')) && false;
    case NetFault::Endless: {
      if (!x.Write(head(status, reason, common + "Connection: close\r\n") + body)) return false;
      const std::string more(64 * 1024, 'E');
      // Ends when a write fails, or after 100000 blocks, about 6.1 GiB.
      for (int i = 0; i < 100000 && x.Write(more); ++i) {
      }
      return false;
    }
    case NetFault::FoldedHeader:
      return x.Write("HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n folded: yes\r\n" + common + length + "\r\n" + body);
    default:
      return x.Write(head(status, reason, common + length) + body);
  }
}

}  // namespace quorvel
