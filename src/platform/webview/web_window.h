// WebWindow: a web page in a native window of its own (WebKitGTK). Every operation may be called
// from any thread: it is posted to the GTK thread (GtkThread) and returns at once. The events come
// on the GTK thread; a user with a main thread of its own moves them there.
//
//   WebWindow::Events events;
//   events.loaded = [](const std::string& url, const std::string& title) { ... };
//   auto window = WebWindow::Open(800, 600, dataFolder, std::move(events));   // throws WebWindowError
//   window->Load("http://127.0.0.1:8080/page.html");
//
// A page that fails (no connection, an HTTP status of 400 or more) is reported as failed, never
// also as loaded. Page script reaches the host through
// `window.webkit.messageHandlers.quorvel.postMessage(value)`, which arrives as `message` with the
// value as JSON. The window closes with Close or when its last handle goes; `closed` reports only a
// close by the user (the window's close button) or by the page (`window.close()`).
#pragma once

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
  static bool DisplayNamed();
  // A window width×height (clamped to 64–8192) with its cookies, storage and cache under
  // `dataFolder`, shown at the first Load. Throws WebWindowError when GTK cannot start.
  static std::shared_ptr<WebWindow> Open(int width, int height, const std::string& dataFolder, Events events);

  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  void Load(const std::string& url);
  // `baseUrl` resolves the text's relative addresses; empty: none.
  void LoadHtml(const std::string& html, const std::string& baseUrl);
  void SetUserAgent(const std::string& text);
  void RunScript(const std::string& script);
  void GoBack();
  void GoForward();
  void Reload();
  void ClearCache();
  void Hide();
  void Close();

  struct Page;  // the GTK side, owned by the GTK thread's work

 private:
  explicit WebWindow(std::shared_ptr<Page> page) : m_page(std::move(page)) {}
  void OnGtk(std::function<void(Page&)> work);

  std::shared_ptr<Page> m_page;
};

}  // namespace quorvel
