// Raw HTTP responses from a loopback server, read plain, streamed and as a resumed download. The
// first byte picks the way; the rest is sent as it is, then the connection closes.
#include <mutex>

#include "fuzz_input.h"
#include "platform/http/http.h"
#include "servers/raw_server.h"

namespace {

std::mutex g_mutex;
std::string g_reply;

quorvel::RawServer& Server() {
  static quorvel::RawServer server([](quorvel::RawExchange& x) {
    std::string reply;
    {
      std::lock_guard lock(g_mutex);
      reply = g_reply;
    }
    (void)x.Write(reply);
    return false;
  });
  return server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  if (size < 1) return 0;
  static const bool configured = [] {
    HttpClient::Instance().SetRequestTimeout(std::chrono::seconds(2));
    HttpClient::Instance().SetBodyLimit(1 << 20);
    return true;
  }();
  (void)configured;
  RawServer& server = Server();
  {
    std::lock_guard lock(g_mutex);
    g_reply.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  bool done = false;
  auto request = HttpRequest::Create(server.Url("/f"), HttpMethod::Get, [&](HttpRequest&, HttpResponse*) { done = true; });
  const int way = data[0] % 3;
  if (way >= 1)
    request->SetStreaming(true, [](HttpRequest&, HttpResponse&, std::vector<Bytes>& fragments, bool) {
      for (Bytes& f : fragments) fuzz::Require(f.size() <= HttpRequest::kFragmentSize, "fragments are bounded");
    });
  if (way == 2) request->SetRange(100);
  request->Send();
  HttpClient& client = HttpClient::Instance();
  for (int i = 0; i < 1000 && !done; ++i) {
    client.Update();
    if (!done) client.Wait(std::chrono::milliseconds(5));
  }
  fuzz::Require(done, "every request completes");
  return 0;
}
