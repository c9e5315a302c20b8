#include "servers/api_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace quorvel {
namespace {

// The size test comes first because std::equal reads as many characters from b as a has. The cast
// keeps a byte above 127 from reaching tolower as a negative number, which is undefined.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// httplib puts the peer's and its own address among the request headers; they were never sent.
bool IsPseudoHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The file a request path names inside folder, or empty: resolved through symlinks and "..", the
// result must lie below the folder itself ("/srv/content-secret" is not inside "/srv/content"), and
// a NUL (from "%00") would cut the path short at the system call.
std::filesystem::path ContainedFile(const std::filesystem::path& folder, const std::string& requestPath) {
  if (folder.empty() || requestPath.find('\0') != std::string::npos) return {};
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(folder, ec);
  if (ec) return {};
  // relative_path drops the leading slash: joining an absolute path would replace the folder
  // instead of extending it. With folder "/srv/content", a request for "/a/b.png" looks at
  // "/srv/content/a/b.png". canonical fails on a path that does not exist, so a missing file also
  // ends as an empty result.
  const std::filesystem::path file =
      std::filesystem::canonical(folder / std::filesystem::path(requestPath).relative_path(), ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
  const std::string prefix = root.string() + "/";
  return file.string().starts_with(prefix) ? file : std::filesystem::path();
}

}  // namespace

// Gives the first match, ignoring case. A header sent with no value and one not sent both come
// back empty; HasHeader tells them apart.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// Unlike header names, parameter names must match in case. Of a repeated parameter the first value
// is given.
std::string RecordedRequest::Param(std::string_view name) const {
  for (const auto& [n, v] : params)
    if (n == name) return v;
  return {};
}

struct ApiServer::Impl {
  httplib::Server server;
  std::thread thread;
  // Set by the listen thread and polled by the constructor without the mutex, hence atomic.
  std::atomic<bool> listenEnded{false};
  int port{0};

  // Guards the fields from stopping to recording. The port needs no lock: it is written before the
  // listen thread starts and not changed afterwards.
  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping{false};
  std::map<std::string, ServerReply> replies;
  std::map<std::string, std::deque<ServerReply>> queues;
  std::map<std::string, FaultSpec> faults;
  std::filesystem::path folder;
  std::vector<RecordedRequest> records;
  std::set<int> clientPorts;
  bool recording{true};

  // Sleeps up to `d`; false when the server is stopping.
  bool Pause(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex);
    // wait_for returns the predicate's value, so an early wake without a stop goes back to
    // waiting, and a stop that came before the call returns at once.
    return !stopped.wait_for(lock, d, [&] { return stopping; });
  }

  void Record(const httplib::Request& req) {
    {
      // The lock is held just for the flag; the copy below, which may include a large body, is
      // made without it so that other requests are not held up. With recording off the client's
      // port is not noted either, so ConnectionCount does not grow.
      std::lock_guard lock(mutex);
      if (!recording) return;
    }
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    // The query is taken from the target as sent: "/list?page=2" gives "page=2", and a target
    // without "?" leaves it empty.
    if (auto q = req.target.find('?'); q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [n, v] : req.headers)
      if (!IsPseudoHeader(n)) r.headers.emplace_back(n, v);
    r.body = req.body;
    for (const auto& [n, v] : req.params) r.params.emplace_back(n, v);
    for (const auto& [n, f] : req.files) r.parts.push_back({f.name, f.content, f.filename, f.content_type});
    r.remotePort = req.remote_port;
    std::lock_guard lock(mutex);
    clientPorts.insert(req.remote_port);
    records.push_back(std::move(r));
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    Record(req);
    // Ranges are answered here, per fault; httplib must not cut the body a second time.
    const httplib::Ranges ranges = req.ranges;
    const_cast<httplib::Request&>(req).ranges.clear();

    // A copy, so a request under way keeps its fault even if SetFault or ClearFaults runs
    // meanwhile.
    FaultSpec fault;
    std::optional<ServerReply> reply;
    std::filesystem::path file;
    {
      // Choosing and popping happen under one lock, so two requests at once cannot take the same
      // queued reply. Queued replies go first, then the path's standing reply, then the folder; a
      // path found in none of them gets 404.
      std::lock_guard lock(mutex);
      if (auto f = faults.find(req.path); f != faults.end()) fault = f->second;
      if (auto q = queues.find(req.path); q != queues.end() && !q->second.empty()) {
        reply = std::move(q->second.front());
        q->second.pop_front();
      } else if (auto r = replies.find(req.path); r != replies.end()) {
        reply = r->second;
      } else if (!folder.empty()) {
        file = ContainedFile(folder, req.path);
      }
    }
    // A stalled request goes on to its normal answer after the wait; when the server is stopping
    // it ends here.
    if (fault.fault == ServerFault::Stall && !Pause(fault.duration)) return;

    // A plain or throttled file is streamed from disk: a large one never sits in memory.
    if (!reply && !file.empty() && (fault.fault == ServerFault::None || fault.fault == ServerFault::SlowTrickle ||
                                    fault.fault == ServerFault::Stall)) {
      ServeFile(file, ranges, fault, res);
      return;
    }
    // The other faults work on a body in memory, so the file is read whole. Ranges are applied to
    // folder files alone: a prepared reply goes out as it was given.
    if (!reply) {
      reply.emplace();
      if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        reply->body = content.str();
        reply->contentType = "application/octet-stream";
        reply->headers.emplace_back("Accept-Ranges", "bytes");
        AnswerRange(ranges, fault.fault, *reply);
      } else {
        reply->status = 404;
        reply->body = "not found";
      }
    }
    // These two replace whatever was chosen above, so a queued reply is used up even though the
    // client sees the error instead.
    if (fault.fault == ServerFault::NotFound) *reply = ServerReply{.status = 404, .body = "not found"};
    if (fault.fault == ServerFault::ServerError) *reply = ServerReply{.status = 500, .body = "server error"};

    res.status = reply->status;
    for (const auto& [n, v] : reply->headers) res.set_header(n, v);
    Deliver(std::move(*reply), fault, res);
  }

  // A file's bytes [first, first + length) read as httplib asks for them; the Range rules are
  // AnswerRange's.
  void ServeFile(const std::filesystem::path& file, const httplib::Ranges& ranges, const FaultSpec& fault,
                 httplib::Response& res) {
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
    if (ec) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::int64_t first = 0, last = size - 1;
    res.status = 200;
    res.set_header("Accept-Ranges", "bytes");
    if (ranges.size() == 1) {
      // httplib gives a missing end of a range as -1. For a file of 1000 bytes, "bytes=-300"
      // arrives as first -1, last 300 and becomes 700 to 999; "bytes=200-" arrives as 200, -1 and
      // becomes 200 to 999. A suffix longer than the file starts at 0.
      first = ranges[0].first;
      last = ranges[0].second;
      if (first < 0) {
        first = std::max<std::int64_t>(0, size - last);
        last = size - 1;
      } else if (last < 0 || last >= size) {
        last = size - 1;
      }
      // Checked after the ends are settled: a start at or past the end, such as 1000 in a file of
      // 1000 bytes, gets 416 with the size alone. An empty file has no range that fits.
      if (first >= size || first > last) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        res.set_content("", "application/octet-stream");
        return;
      }
      res.status = 206;
      res.set_header("Content-Range",
                     "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    }
    // Shared with the provider below, which httplib calls after this method has returned.
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    // At least one byte a step, since a step of 0 would never finish the body.
    const std::size_t step = fault.fault == ServerFault::SlowTrickle ? std::max<std::size_t>(1, fault.bytes) : 256 * 1024;
    const auto interval = fault.fault == ServerFault::SlowTrickle ? fault.interval : std::chrono::milliseconds(0);
    // Both ends are inclusive: 200 to 299 is 100 bytes.
    const auto length = static_cast<std::size_t>(last - first + 1);
    const std::int64_t start = first;
    res.set_content_provider(length, "application/octet-stream",
                             [this, in, start, step, interval](std::size_t offset, std::size_t want, httplib::DataSink& sink) {
                               // The first piece goes out without a wait, and a stop during a
                               // later wait drops the connection.
                               if (offset > 0 && interval.count() > 0 && !Pause(interval)) return false;
                               std::string chunk(std::min(step, want), '\0');
                               // httplib counts the offset from the start of this response, not of
                               // the file, so the range's start is added.
                               in->seekg(start + static_cast<std::int64_t>(offset));
                               in->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                               if (in->gcount() <= 0) return false;  // the file shrank under us
                               return sink.write(chunk.data(), static_cast<std::size_t>(in->gcount()));
                             });
  }

  // Does for a body in memory what ServeFile does for a stream, and must settle the ends of a
  // range the same way. IgnoreRange leaves the reply whole with its status unchanged.
  static void AnswerRange(const httplib::Ranges& ranges, ServerFault fault, ServerReply& reply) {
    if (ranges.size() != 1 || fault == ServerFault::IgnoreRange) return;
    const auto size = static_cast<std::int64_t>(reply.body.size());
    std::int64_t first = ranges[0].first, last = ranges[0].second;
    if (first < 0) {  // suffix: the last N bytes
      first = std::max<std::int64_t>(0, size - last);
      last = size - 1;
    } else if (last < 0 || last >= size) {
      last = size - 1;
    }
    // Sends the whole body as 206 whatever was asked: a request for 200 to 299 of 1000 bytes is
    // told "bytes 0-999/1000". It comes before the 416 check, so a start past the end gets this
    // answer too.
    if (fault == ServerFault::WrongContentRange) {
      reply.status = 206;
      reply.headers.emplace_back("Content-Range", "bytes 0-" + std::to_string(size - 1) + "/" + std::to_string(size));
      return;
    }
    if (first >= size || first > last) {
      reply.status = 416;
      reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      reply.body.clear();
      return;
    }
    reply.status = 206;
    reply.headers.emplace_back(
        "Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    reply.body = reply.body.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
  }

  // The providers run after this method returns, so they share ownership of the body. Those that
  // use this may do so because Stop joins the listen thread before Impl is destroyed.
  void Deliver(ServerReply reply, const FaultSpec& fault, httplib::Response& res) {
    auto body = std::make_shared<std::string>(std::move(reply.body));
    switch (fault.fault) {
      case ServerFault::CloseAfterBytes: {
        // Content-Length still names the full body. With 100 bytes and a cut at 40, the client is
        // promised 100, receives 40 and loses the connection; a cut at or past the end delivers
        // everything.
        const std::size_t cut = std::min(fault.bytes, body->size());
        res.set_content_provider(body->size(), reply.contentType,
                                 [body, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                   if (offset >= cut) return false;  // drops the connection
                                   return sink.write(body->data() + offset, std::min(length, cut - offset));
                                 });
        return;
      }
      case ServerFault::ChunkedNoLength:
      case ServerFault::CloseDelimited: {
        const bool closeEnds = fault.fault == ServerFault::CloseDelimited;
        // The length is not announced, so the provider itself must end the body. 10000 bytes go as
        // 4096, 4096 and 1808; the next call finds nothing left and either marks the end or fails
        // to force a close.
        auto provider = [body, closeEnds](std::size_t offset, httplib::DataSink& sink) {
          if (offset < body->size())
            return sink.write(body->data() + offset, std::min<std::size_t>(4096, body->size() - offset));
          if (closeEnds) return false;  // httplib would otherwise keep the connection open
          sink.done();
          return true;
        };
        if (fault.fault == ServerFault::ChunkedNoLength) {
          res.set_chunked_content_provider(reply.contentType, provider);
        } else {
          res.set_header("Connection", "close");  // the close is what ends the body
          res.set_content_provider(reply.contentType, provider);
        }
        return;
      }
      case ServerFault::SlowTrickle: {
        const std::size_t step = std::max<std::size_t>(1, fault.bytes);
        const auto interval = fault.interval;
        res.set_content_provider(
            body->size(), reply.contentType,
            [this, body, step, interval](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
              if (offset > 0 && !Pause(interval)) return false;
              return sink.write(body->data() + offset, std::min({step, length, body->size() - offset}));
            });
        return;
      }
      // Faults that have already done their work on the reply, or on the time before it, end here
      // with a plain body, as does no fault at all.
      default:
        res.set_content(*body, reply.contentType);
        return;
    }
  }
};

ApiServer::ApiServer() : ApiServer(0) {}

// A port above 0 is taken as it is or the constructor throws; 0 or less picks a free one. Binding
// happens before the thread starts, so a failure reaches the caller and port() is valid on return.
ApiServer::ApiServer(int port) : m_impl(std::make_unique<Impl>()) {
  Impl& impl = *m_impl;
  auto handler = [&impl](const httplib::Request& req, httplib::Response& res) { impl.Handle(req, res); };
  impl.server.Get(".*", handler);
  impl.server.Post(".*", handler);
  impl.server.Put(".*", handler);
  impl.server.Patch(".*", handler);
  impl.server.Delete(".*", handler);
  impl.server.Options(".*", handler);
  // A low limit would make the server close connections that a client means to reuse, and
  // ConnectionCount would rise through no doing of the client.
  impl.server.set_keep_alive_max_count(1000000);
  impl.server.set_tcp_nodelay(true);  // headers and body go in separate writes
  // Stop waits for idle kept-alive connections to time out: keep that short.
  impl.server.set_keep_alive_timeout(1);
  // A request that stops arriving is dropped after a second, so clients sending a byte now and
  // then cannot hold the workers (nor a stop) for long; and enough workers for many clients.
  impl.server.set_read_timeout(1, 0);
  impl.server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Another server already on the port is an error, not a sibling that takes half the requests.
  impl.server.set_socket_options([](socket_t sock) {
    // Setting options here replaces httplib's own defaults, which use SO_REUSEPORT where the
    // system has it.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  if (port > 0) {
    if (port > 65535 || !impl.server.bind_to_port("127.0.0.1", port))
      throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + " (in use?)");
    impl.port = port;
  } else {
    impl.port = impl.server.bind_to_any_port("127.0.0.1");
  }
  if (impl.port <= 0) throw std::runtime_error("ApiServer: cannot bind a loopback port");
  impl.thread = std::thread([&impl] {
    impl.server.listen_after_bind();
    impl.listenEnded = true;
  });
  // A Stop that came before the listen loop started would find nothing to stop and then wait
  // forever on a thread blocked in accept(): return only once the loop runs (or gave up).
  while (!impl.server.is_running() && !impl.listenEnded) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

ApiServer::~ApiServer() { Stop(); }

// The flag is set under the mutex so that a Pause about to sleep cannot miss it, and waiters are
// woken before the join, which would otherwise last as long as their delays. A second call does
// nothing more, so the destructor may follow an explicit Stop; the server cannot be started again.
void ApiServer::Stop() {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopping = true;
  }
  m_impl->stopped.notify_all();
  m_impl->server.stop();
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

int ApiServer::port() const { return m_impl->port; }

void ApiServer::SetRequestLogger(std::function<void(const std::string& line)> logger) {
  // The logger runs on httplib's threads, not the caller's. Handle clears the parsed ranges only,
  // so the Range header is still there to print.
  m_impl->server.set_logger([logger = std::move(logger)](const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.method + " " + req.target + " " + std::to_string(res.status);
    if (req.has_header("Range")) line += " (Range " + req.get_header_value("Range") + ")";
    logger(line);
  });
}

std::string ApiServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_impl->port) + std::string(path);
}

// Stands for all later requests to the path until replaced or Reset. The path is matched without
// its query.
void ApiServer::SetReply(std::string path, ServerReply reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->replies[std::move(path)] = std::move(reply);
}

// Each queued reply serves one request, in the order queued; once they run out the path falls back
// to its SetReply answer or the folder.
void ApiServer::QueueReply(std::string path, ServerReply reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->queues[std::move(path)].push_back(std::move(reply));
}

void ApiServer::ServeFolder(std::filesystem::path folder) {
  // Made absolute now, so a later change of the working directory does not move it.
  std::lock_guard lock(m_impl->mutex);
  m_impl->folder = std::filesystem::absolute(std::move(folder));
}

void ApiServer::SetFault(std::string path, FaultSpec fault) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->faults[std::move(path)] = fault;
}

void ApiServer::ClearFaults() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->faults.clear();
}

// A copy, since workers may add records while the caller reads.
std::vector<RecordedRequest> ApiServer::Requests() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->records;
}

std::size_t ApiServer::RequestCount() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->records.size();
}

// Counts the distinct client ports of recorded requests: three requests over one kept-alive
// connection count as one.
std::size_t ApiServer::ConnectionCount() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->clientPorts.size();
}

// The recording switch, the logger and the body limit stay as they were.
void ApiServer::Reset() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->replies.clear();
  m_impl->queues.clear();
  m_impl->faults.clear();
  m_impl->folder.clear();
  m_impl->records.clear();
  m_impl->clientPorts.clear();
}

void ApiServer::SetRecording(bool on) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->recording = on;
}

// httplib refuses a larger request body with 413 before Handle runs, so such a request leaves no
// record.
void ApiServer::SetBodyLimit(std::size_t bytes) { m_impl->server.set_payload_max_length(bytes); }

void ApiServer::ClearRecords() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->records.clear();
  m_impl->clientPorts.clear();
}

}  // namespace quorvel
