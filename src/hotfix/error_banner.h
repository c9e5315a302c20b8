// ErrorBanner: what a hot-fix author must see at once over the lesson in a development window. An
// uncaught hot-fix exception (in a hook, a handler, at start) shows as a banner with its type, its
// message and its top frames with file:line (the symbols give the lines), until "关闭" dismisses it.
// While the build tool's status file says the last save did not compile, a second banner says
// "编译失败" with the first error and its file:line: the version on screen is the last good one.
// It listens to the engine's log, so it sees every exception the shell logs, whoever caught it.
//
//   auto& banner = engine.CreateNode("ErrorBanner").AddComponent<ErrorBanner>();
//   banner.WatchBuildStatus(workspace + "/build-status.json");   // optional
//
// The status file is JSON: {"ok": true} or {"ok": false, "error": "ClientApp.cs:12:5: error CS1002: ; expected"};
// files over 64 KiB, or not of that shape, are ignored. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace quorvel {

class ErrorBanner : public Component {
 public:
  // One exception as the banner shows it.
  struct Report {
    std::string title;                // "System.NullReferenceException: Object reference not set …"
    std::vector<std::string> frames;  // the top frames, "ClientApp.Submit ()  ClientApp.cs:16"
    int later{0};                     // exceptions logged after this one while it was shown
  };
  static constexpr std::size_t kFramesShown = 3;
  static constexpr std::size_t kStatusFileLimit = 64 * 1024;

  // The report of an exception-level log message, or nullopt when it holds no managed frame (a
  // fault of the shell's own, which the terminal and the log files show).
  [[nodiscard]] static std::optional<Report> FromLog(const std::string& text, const std::string& stackTrace);
  // One managed frame line for the banner; nullopt for a line that is not a managed frame.
  [[nodiscard]] static std::optional<std::string> ShortFrame(std::string_view line);

  void WatchBuildStatus(std::string path) { m_statusPath = std::move(path); }

  [[nodiscard]] const std::optional<Report>& exception() const { return m_exception; }
  // The first compile error while the last build failed, else nullopt.
  [[nodiscard]] const std::optional<std::string>& buildFailure() const { return m_buildFailure; }
  void Dismiss() { m_exception.reset(); }

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;
  void onGui() override;

 private:
  void OnLog(const std::string& text, const std::string& stackTrace, LogType type);
  void ReadBuildStatus();

  EngineLog::ListenerId m_listener{0};
  std::optional<Report> m_exception;
  std::optional<std::string> m_buildFailure;
  std::string m_statusPath;
  std::string m_statusSeen;  // the status file's text as last read
  double m_nextStatusRead{0};
};

}  // namespace quorvel
