/*
 * Shows pages in a window of its own, opened when a page is first loaded. Load stores the caller's
 * handlers and Window opens or reuses the window; its events return through the main thread
 * dispatcher to the On methods, which call those handlers. A page reaches native code by JSON
 * messages looked up among the registered functions, and native code reaches the page by a script
 * built in FunctionCallScript. Size and user agent are kept outside the window, so one opened
 * later gets them too.
 */
#include "native/window_web_view.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/main_thread_dispatcher.h"
#include "logging/log_utils.h"
#include "platform/json/json.h"
#include "platform/webview/web_view_module.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// Calls a handler of the caller's; its exception is logged, not left to the dispatcher.
template <class Handler, class... Args>
void Answer(const Handler& handler, const Args&... args) {
  if (!handler) return;
  try {
    handler(args...);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

// Admits a plain or dotted name such as "app.show" and refuses "f(1)" or "a b", because the name
// goes into the script unquoted.
bool ScriptName(const std::string& name) {
  if (name.empty() || name.size() > 256 || name.front() == '.' || name.back() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '.';
  });
}

}  // namespace

bool WindowWebView::DisplayPresent() { return WebWindow::DisplayNamed(); }

// Turns {"name":"pay","args":{"n":3,"note":null}} into the name "pay" with n as "3" and note as
// empty text. Nested arrays or objects reject the whole message, and so does an oversized text,
// before any parsing.
std::optional<WindowWebView::Call> WindowWebView::ParseMessage(std::string_view json) {
  if (json.size() > kMostMessage) return std::nullopt;
  std::optional<JsonValue> doc = JsonValue::Parse(json);
  if (!doc || !doc->isObject()) return std::nullopt;
  std::optional<std::string> name = doc->GetString("name");
  if (!name || name->empty()) return std::nullopt;
  Call call{*name, {}};
  if (const JsonValue* args = doc->Find("args")) {
    if (!args->isObject() && !args->isNull()) return std::nullopt;
    for (const auto& [key, value] : args->members()) {
      if (value.isArray() || value.isObject()) return std::nullopt;
      call.args[key] = value.isString() ? *value.AsString() : value.isNull() ? std::string() : value.Dump();
    }
  }
  return call;
}

// Only the text is quoted: "app.show" with the text hi gives app.show("hi").
std::optional<std::string> WindowWebView::FunctionCallScript(const std::string& method, const std::string& text) {
  if (!ScriptName(method)) return std::nullopt;
  std::string script = method + "(";
  JsonValue::AppendQuoted(script, text);
  return script + ")";
}

// Sets the size for the next window to be opened; one already open is not resized. The range check
// comes before the cast, since converting a float that does not fit an int is undefined.
void WindowWebView::Init(SceneNode*, float width, float height) {
  // A size that is not a number keeps the last one; the window bounds the rest.
  if (std::isfinite(width) && width >= 1 && width <= 1e5f) m_width = static_cast<int>(width);
  if (std::isfinite(height) && height >= 1 && height <= 1e5f) m_height = static_cast<int>(height);
  LogUtils::Log(StringUtils::LinkText("[NativeWebView] Init ", m_width, "x", m_height, " (a window of its own)"));
}

// Returns the open window or opens one. On failure it logs the reason, copies it to why when given
// and leaves m_window empty, so the next load tries again.
WebWindow* WindowWebView::Window(std::string* why) {
  if (m_window) return m_window.get();
  std::weak_ptr<WindowWebView> self = weak_from_this();
  // The window's events come on its own thread: each goes to the main thread, to a view still there.
  auto onMain = [self](auto member) {
    return [self, member](const auto&... args) {
      // The arguments are captured by copy because the event's references may be gone when the
      // main thread runs this. The weak reference drops events for a view that has been destroyed.
      MainThreadDispatcher::Enqueue([self, member, args...] {
        if (auto view = self.lock()) ((*view).*member)(args...);
      });
    };
  };
  WebWindow::Events events;
  events.loaded = onMain(&WindowWebView::OnLoaded);
  events.failed = onMain(&WindowWebView::OnFailed);
  events.closed = onMain(&WindowWebView::OnClosed);
  events.message = onMain(&WindowWebView::OnMessage);
  std::string moduleWhy;
  const WebViewModule* module = WebViewModule::Load(moduleWhy);
  if (module == nullptr) {
    LogUtils::LogError(StringUtils::LinkText("[NativeWebView] no window: ", moduleWhy));
    if (why) *why = moduleWhy;
    return nullptr;
  }
  try {
    m_window = module->open(m_width, m_height, PathUtils::CombinePath(PathUtils::PersistentDataPath(), "WebView"), std::move(events));
  } catch (const WebWindowError& e) {
    LogUtils::LogError(StringUtils::LinkText("[NativeWebView] no window: ", e.what()));
    if (why) *why = e.what();
    return nullptr;
  }
  // Set before the window is returned, so the caller's first load already uses it.
  if (!m_userAgent.empty()) m_window->SetUserAgent(m_userAgent);
  return m_window.get();
}

void WindowWebView::Load(const std::string& url, TextsHandler complete, TextsHandler error, bool, const std::string&) {
  LogUtils::Log(StringUtils::LinkText("[NativeWebView] Load ", url));
  // Stored before the window is opened, since a failure to open answers through m_error before
  // Load returns.
  m_complete = std::move(complete);
  m_error = std::move(error);
  std::string why;
  if (WebWindow* window = Window(&why)) {
    window->Load(url);
  } else {
    Answer(m_error, url, why);
  }
}

void WindowWebView::LoadHtml(const std::string& html, const std::string& baseUrl) {
  // The text's page is no answer to an earlier Load.
  m_complete = nullptr;
  m_error = nullptr;
  if (WebWindow* window = Window()) window->LoadHtml(html, baseUrl);
}

void WindowWebView::RegisterFunction(const std::string& funName, FunctionHandler action) { m_functions[funName] = std::move(action); }

void WindowWebView::Hide() {
  if (m_window) m_window->Hide();
}

// Registered functions and load handlers are dropped and must be given again; the size, user agent
// and closed handler stay for a later window.
void WindowWebView::Destory() {
  if (m_window) m_window->Close();
  m_window.reset();
  m_functions.clear();
  m_complete = nullptr;
  m_error = nullptr;
}

void WindowWebView::SetUserAgent(const std::string& text) {
  m_userAgent = text;
  if (m_window) m_window->SetUserAgent(text);
}

// The name is checked even without a window, so a bad one is logged in either case; a good one is
// then dropped when no window is open.
void WindowWebView::CallFunction(const std::string& method, const std::string& text) {
  std::optional<std::string> script = FunctionCallScript(method, text);
  if (!script) {
    LogUtils::LogError(StringUtils::LinkText("[NativeWebView] CallFunction: not a script function name: ", method));
    return;
  }
  if (m_window) m_window->RunScript(*script);
}

void WindowWebView::GoBack() {
  if (m_window) m_window->GoBack();
}
void WindowWebView::GoForward() {
  if (m_window) m_window->GoForward();
}
void WindowWebView::Reload() {
  if (m_window) m_window->Reload();
}
void WindowWebView::CleanCache() {
  if (m_window) m_window->ClearCache();
}
void WindowWebView::SetClosedHandler(std::function<void()> closed) { m_closed = std::move(closed); }

// The handlers are not cleared after an answer: further events reach the same ones until Load,
// LoadHtml or Destory changes them.
void WindowWebView::OnLoaded(const std::string& url, const std::string& title) const { Answer(m_complete, url, title); }
void WindowWebView::OnFailed(const std::string& url, const std::string& why) const { Answer(m_error, url, why); }

void WindowWebView::OnClosed() {
  LogUtils::Log("[NativeWebView] closed by the user");
  // Dropped before the handler runs, so a Load made inside it opens a new window instead of using
  // the closed one.
  m_window.reset();
  Answer(m_closed);
}

// A malformed message or an unregistered name is logged and goes no further; the page gets no
// reply from here.
void WindowWebView::OnMessage(const std::string& json) const {
  std::optional<Call> call = ParseMessage(json);
  if (!call) {
    LogUtils::LogError(StringUtils::LinkText("[NativeWebView] a page message of another shape (", json.size(), " bytes)"));
    return;
  }
  auto it = m_functions.find(call->name);
  if (it == m_functions.end()) {
    LogUtils::LogError(StringUtils::LinkText("[NativeWebView] the page called ", call->name, ", which is not registered"));
    return;
  }
  Answer(it->second, call->args);
}

}  // namespace quorvel
