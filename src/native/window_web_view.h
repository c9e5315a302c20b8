// WindowWebView: the web view of this machine when a display is present, a page in a native window
// of its own. `complete` gets (url, the page's <title>) each time a page of the window loads after
// that Load, `error` (url, why: "HTTP 404", the network's error); the closed handler runs when the
// user closes the window or the page calls window.close(), and the next Load opens a new one. Page
// script calls a registered function with
// `window.webkit.messageHandlers.quorvel.postMessage({name: "f", args: {k: "v"}})`; CallFunction
// runs the page's function `method(text)`. The window's libraries load with the first window
// (WebViewModule); when they cannot, each Load answers `error` with the reason.
//
//   if (WindowWebView::DisplayPresent()) NativeWebView::Singleton()->SetAdapter(std::make_shared<WindowWebView>());
//
// Main thread only; the window's events come back to it through the main-thread dispatcher.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <string>

#include "native/i_native_web_view_adapter.h"

namespace quorvel {

class WebWindow;

class WindowWebView : public INativeWebViewAdapter, public std::enable_shared_from_this<WindowWebView> {
 public:
  // A page's message to a registered function is refused past this size.
  static constexpr std::size_t kMostMessage = 64 * 1024;

  // True when the environment names a display to open windows on.
  static bool DisplayPresent();

  void Init(SceneNode* node, float width, float height) override;
  void Load(const std::string& url, TextsHandler complete, TextsHandler error, bool skipEncoding,
            const std::string& readAccessURL) override;
  void LoadHtml(const std::string& html, const std::string& baseUrl) override;
  void RegisterFunction(const std::string& funName, FunctionHandler action) override;
  void Hide() override;
  void Destory() override;
  void SetUserAgent(const std::string& text) override;
  void CallFunction(const std::string& method, const std::string& text) override;
  void GoBack() override;
  void GoForward() override;
  void Reload() override;
  void CleanCache() override;
  void SetClosedHandler(std::function<void()> closed) override;

  // A page's message as the registered function it names sees it: its name and its arguments
  // (texts; numbers and booleans as JSON writes them). Nullopt for a message of another shape.
  struct Call {
    std::string name;
    std::map<std::string, std::string> args;
  };
  static std::optional<Call> ParseMessage(std::string_view json);
  // `method(text)` as page script, or nullopt when `method` is not a dotted script name.
  static std::optional<std::string> FunctionCallScript(const std::string& method, const std::string& text);

 private:
  // The window, opened on first need; null (logged) when the display refused it.
  WebWindow* Window(std::string* why = nullptr);
  void OnLoaded(const std::string& url, const std::string& title) const;
  void OnFailed(const std::string& url, const std::string& why) const;
  void OnClosed();
  void OnMessage(const std::string& json) const;

  int m_width{1280}, m_height{720};
  std::string m_userAgent;
  std::shared_ptr<WebWindow> m_window;
  TextsHandler m_complete, m_error;
  std::function<void()> m_closed;
  std::map<std::string, FunctionHandler> m_functions;
};

}  // namespace quorvel
