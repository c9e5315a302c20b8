// NativeWebView: the manager that forwards web-view operations to the adapter handed to SetAdapter.
// The shell brings no adapter of its own: before SetAdapter every operation does nothing.
//
//   NativeWebView::Singleton()->SetAdapter(adapter).Load(url, onDone, onError, false, "");
#pragma once

#include <memory>

#include "core/i_manager.h"
#include "native/i_native_web_view_adapter.h"

namespace quorvel {

// Holds one shared adapter and passes each call on to it. Nothing is queued or remembered here: a
// call made while there is no adapter is dropped, and its handlers go with it.
class NativeWebView : public IManager {
 public:
  // The registered manager, or null.
  static NativeWebView* Singleton();

  // Replaces the adapter at once; null puts the manager back to doing nothing. Functions, the
  // closed handler and the user agent given to the earlier adapter are not carried over, so set
  // the adapter first and configure it afterwards.
  NativeWebView& SetAdapter(std::shared_ptr<INativeWebViewAdapter> adapter) {
    mWebView = std::move(adapter);
    return *this;
  }
  INativeWebViewAdapter* adapter() const { return mWebView.get(); }

  void Init() {}
  void UnInit() override {}

  void Init(SceneNode* node, float width, float height) { if (mWebView) mWebView->Init(node, width, height); }
  // Without an adapter neither complete nor error is called, so a caller must not wait for an
  // answer.
  void Load(const std::string& url, INativeWebViewAdapter::TextsHandler complete, INativeWebViewAdapter::TextsHandler error,
            bool skipEncoding, const std::string& readAccessURL) {
    if (mWebView) mWebView->Load(url, std::move(complete), std::move(error), skipEncoding, readAccessURL);
  }
  void LoadHtml(const std::string& html, const std::string& baseUrl) { if (mWebView) mWebView->LoadHtml(html, baseUrl); }
  void RegisterFunction(const std::string& funName, INativeWebViewAdapter::FunctionHandler action) {
    if (mWebView) mWebView->RegisterFunction(funName, std::move(action));
  }
  void Hide() { if (mWebView) mWebView->Hide(); }
  // Only the adapter's own state is torn down; the manager keeps the adapter, and later calls
  // still reach it.
  void Destory() { if (mWebView) mWebView->Destory(); }
  void SetUserAgent(const std::string& text) { if (mWebView) mWebView->SetUserAgent(text); }
  void CallFunction(const std::string& method, const std::string& text) { if (mWebView) mWebView->CallFunction(method, text); }
  void GoBack() { if (mWebView) mWebView->GoBack(); }
  void GoForward() { if (mWebView) mWebView->GoForward(); }
  void Reload() { if (mWebView) mWebView->Reload(); }
  void CleanCache() { if (mWebView) mWebView->CleanCache(); }
  void SetClosedHandler(std::function<void()> closed) { if (mWebView) mWebView->SetClosedHandler(std::move(closed)); }

 private:
  std::shared_ptr<INativeWebViewAdapter> mWebView;
};

}  // namespace quorvel
