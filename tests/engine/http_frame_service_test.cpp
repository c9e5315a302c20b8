#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "platform/http/http.h"
#include "servers/api_server.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// In the app the engine's frames drive the client: completions arrive inside a frame, on the main
// thread, and the cache folder follows the engine's storage.
TEST(HttpClientTest, EngineFramesDeliverCompletions) {
  ApiServer api;
  api.SetReply("/frame", {.body = "f"});
  TempFolder storage;
  Engine engine(QuietEngineSettings(storage.path()));
  EngineServices::AttachHttp();
  EXPECT_EQ(HttpClient::Instance().cacheFolder(), storage.Path("HTTPCache"));
  EXPECT_TRUE(std::filesystem::is_directory(storage.Path("HTTPCache")));
  std::int64_t frame = -1;
  bool mainThread = false;
  auto request = HttpRequest::Create(api.Url("/frame"), HttpMethod::Get, [&](HttpRequest&, HttpResponse*) {
    frame = engine.frameCount();
    mainThread = engine.isMainThread();
  });
  request->Send();
  // Stepping takes no time of its own: each frame waits a little for the reply, as frames do.
  for (int i = 0; i < 6000 && frame < 0; ++i) {
    HttpClient::Instance().Wait(std::chrono::milliseconds(5));
    engine.Step(1.0 / 60);
  }
  EXPECT_TRUE(mainThread);
  EXPECT_GE(frame, 0);
  HttpClient::Instance().CloseIdleConnections();  // or stopping the API server waits for them
}

}  // namespace
}  // namespace quorvel
