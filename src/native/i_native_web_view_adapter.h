// INativeWebViewAdapter: a native web view laid over the app, as NativeWebView drives it.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace quorvel {

class SceneNode;

class INativeWebViewAdapter {
 public:
  using TextsHandler = std::function<void(const std::string&, const std::string&)>;
  using FunctionHandler = std::function<void(const std::map<std::string, std::string>&)>;

  virtual ~INativeWebViewAdapter() = default;
  virtual void Init(SceneNode* node, float width, float height) = 0;
  virtual void Load(const std::string& url, TextsHandler complete, TextsHandler error, bool skipEncoding,
                    const std::string& readAccessURL) = 0;
  virtual void LoadHtml(const std::string& html, const std::string& baseUrl) = 0;
  virtual void RegisterFunction(const std::string& funName, FunctionHandler action) = 0;
  virtual void Hide() = 0;
  virtual void Destory() = 0;
  virtual void SetUserAgent(const std::string& text) = 0;
  virtual void CallFunction(const std::string& method, const std::string& text) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
  virtual void CleanCache() = 0;
  // Called when the user closes the view (its window, or the page itself); a view that cannot
  // tell never calls it.
  virtual void SetClosedHandler(std::function<void()> closed) { (void)closed; }
};

}  // namespace quorvel
