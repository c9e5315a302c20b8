// WebViewModule: where the web windows live, a module of its own (quorvel-webview.so) that the
// shell opens with its first window, so that a start which shows no page maps none of WebKit, GTK
// and the libraries under them.
//
//   std::string why;
//   const WebViewModule* module = WebViewModule::Load(why);   // nullptr: not there or refused (why says)
//   std::shared_ptr<WebWindow> window = module->open(800, 600, dataFolder, std::move(events));
#pragma once

#include <memory>
#include <string>

#include "platform/base/shared_module.h"
#include "platform/webview/web_window.h"

namespace quorvel {

struct WebViewModule {
  static constexpr const char* kFile = "quorvel-webview.so";
  static constexpr const char* kEntry = "quorvel_webview_module";

  // A window width×height (clamped to 64–8192) with its cookies, storage and cache under
  // `dataFolder`, shown at the first Load. Throws WebWindowError when GTK cannot start.
  std::shared_ptr<WebWindow> (*open)(int width, int height, const std::string& dataFolder, WebWindow::Events events);

  // Opened at the first call (SharedModule); nullptr with the reason in `error`.
  static const WebViewModule* Load(std::string& error) { return SharedModule::Load<WebViewModule>(error); }
};

}  // namespace quorvel
