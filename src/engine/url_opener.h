// UrlOpener: opens a URL with the desktop's handler (xdg-open, started without a shell and reaped when
// it ends). Tests and the terminal front end put their own opener in its place.
//
//   engine.urlOpener().Open(setupUrl);
//   engine.urlOpener().Replace([](std::string_view url) { std::cout << url; return true; });
#pragma once

#include <functional>
#include <string_view>

namespace quorvel {

class EngineLog;

class UrlOpener {
 public:
  using Opener = std::function<bool(std::string_view url)>;

  // A handler that cannot be started is a warning in `log`.
  explicit UrlOpener(EngineLog& log) : m_log(log) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // False for an empty URL, or when the handler could not be started (or the replacement says so).
  bool Open(std::string_view url);
  // Null: the desktop's handler again.
  void Replace(Opener opener) { m_opener = std::move(opener); }

 private:
  EngineLog& m_log;
  Opener m_opener;
};

}  // namespace quorvel
