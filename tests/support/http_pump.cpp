#include "support/http_pump.h"

#include <chrono>

#include "platform/http/http.h"

namespace quorvel {

bool PumpHttpUntil(const std::function<bool()>& done, int maxUpdates) {
  HttpClient& client = HttpClient::Instance();
  for (int i = 0; i < maxUpdates; ++i) {
    client.Update();
    if (done()) return true;
    client.Wait(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace quorvel
