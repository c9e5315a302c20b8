// GtkWebWindow: WebWindow over WebKitGTK, built into the web view module only (WebViewModule).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/webview/web_window.h"

namespace quorvel {

class GtkWebWindow : public WebWindow {
 public:
  // Throws WebWindowError when GTK cannot start.
  static std::shared_ptr<WebWindow> Open(int width, int height, const std::string& dataFolder, Events events);

  ~GtkWebWindow() override;
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;

  void Load(const std::string& url) override;
  void LoadHtml(const std::string& html, const std::string& baseUrl) override;
  void SetUserAgent(const std::string& text) override;
  void RunScript(const std::string& script) override;
  void GoBack() override;
  void GoForward() override;
  void Reload() override;
  void ClearCache() override;
  void Hide() override;
  void Close() override;

  struct Page;  // the GTK side, owned by the GTK thread's work

 private:
  explicit GtkWebWindow(std::shared_ptr<Page> page) : m_page(std::move(page)) {}
  void OnGtk(std::function<void(Page&)> work);

  std::shared_ptr<Page> m_page;
};

}  // namespace quorvel
