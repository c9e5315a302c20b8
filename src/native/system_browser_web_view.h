// SystemBrowserWebView: the web view of this machine. A page is fetched once to learn whether it
// loads: `complete` then gets (url, the page's <title>), `error` gets (url, why: "HTTP 404", the
// transport's error, "no such file"); a page that loads is shown by the engine's URL opener (the
// system browser, or what the shell puts in its place). HTML text is written to a file under the
// temporary folder and opened as a file URL. Back, forward and reload walk the pages shown.
// Page script is not run here: registered functions are kept but never called by a page, and
// CallFunction only logs.
//
//   NativeWebView::Singleton()->SetAdapter(std::make_shared<SystemBrowserWebView>());
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "native/i_native_web_view_adapter.h"

namespace quorvel {

class SystemBrowserWebView : public INativeWebViewAdapter, public std::enable_shared_from_this<SystemBrowserWebView> {
 public:
  // The most of a page kept to find its title.
  static constexpr std::size_t kTitleWindow = 64 * 1024;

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

  // The <title> of an HTML text (entities left as they are), empty when it has none.
  static std::string TitleOf(std::string_view html);

  const std::vector<std::string>& history() const { return m_history; }
  std::size_t current() const { return m_current; }

 private:
  void Show(const std::string& url, bool record);

  std::string m_userAgent;
  std::map<std::string, FunctionHandler> m_functions;
  std::vector<std::string> m_history;
  std::size_t m_current{0};
};

}  // namespace quorvel
