// WebWindow: a web page in a native window of its own (WebKitGTK). Every operation may be called
// from any thread: it is posted to the GTK thread (GtkThread) and returns at once. The events come
// on the GTK thread; a user with a main thread of its own moves them there.
//
//   WebWindow::Events events;
//   events.loaded = [](const std::string& url, const std::string& title) { ... };
//   auto window = module->open(800, 600, dataFolder, std::move(events));   // WebViewModule; throws WebWindowError
//   window->Load("http://127.0.0.1:8080/page.html");
//
// A page that fails (no connection, an HTTP status of 400 or more) is reported as failed, never
// also as loaded. Page script reaches the host through
// `window.webkit.messageHandlers.quorvel.postMessage(value)`, which arrives as `message` with the
// value as JSON. The window closes with Close or when its last handle goes; `closed` reports only a
// close by the user (the window's close button) or by the page (`window.close()`).
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quorvel {

class WebWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WebWindow {
 public:
  struct Events {
    std::function<void(const std::string& url, const std::string& title)> loaded;
    std::function<void(const std::string& url, const std::string& why)> failed;
    std::function<void()> closed;
    std::function<void(const std::string& json)> message;
  };

  // True when the environment names a display (X11 or Wayland); whether it answers shows at Open.
  static bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') return true;
    }
    return false;
  }

  virtual ~WebWindow() = default;

  virtual void Load(const std::string& url) = 0;
  // `baseUrl` resolves the text's relative addresses; empty: none.
  virtual void LoadHtml(const std::string& html, const std::string& baseUrl) = 0;
  virtual void SetUserAgent(const std::string& text) = 0;
  virtual void RunScript(const std::string& script) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
  virtual void ClearCache() = 0;
  virtual void Hide() = 0;
  virtual void Close() = 0;
};

}  // namespace quorvel
