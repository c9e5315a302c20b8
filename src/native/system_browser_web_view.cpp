/*
 * Shows pages in the system browser while keeping a history of its own. Load checks the page
 * first, reading a local file directly or fetching the rest over HTTP, and on success passes it to
 * Show and then answers the caller with its title. LoadHtml writes a file and shows that. Show is
 * the one place that opens a URL and records it, and back, forward and reload go through it
 * without recording. The adapter must be owned by a shared_ptr, since an HTTP load finds its way
 * back through a weak reference.
 */
#include "native/system_browser_web_view.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/engine.h"
#include "logging/log_utils.h"
#include "platform/http/http.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// Changes bytes one for one, so an offset found in the result also fits the original text, which
// TitleOf relies on. The unsigned char parameter matters because tolower is undefined for negative
// values.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Calls a handler of the caller's, never letting its exception into the transport's completion.
void Answer(const INativeWebViewAdapter::TextsHandler& handler, const std::string& a, const std::string& b) {
  if (!handler) return;
  try {
    handler(a, b);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

}  // namespace

// Searches a lower-case copy but cuts the title from the original, so its case survives: "<TITLE
// id=x> My\n  Page </title>" gives "My Page". A title whose end tag is not in the text counts as
// none.
std::string SystemBrowserWebView::TitleOf(std::string_view html) {
  const std::string lower = Lower(html);
  const std::size_t open = lower.find("<title");
  if (open == std::string::npos) return {};
  const std::size_t start = lower.find('>', open);
  if (start == std::string::npos) return {};
  const std::size_t end = lower.find("</title", start);
  if (end == std::string::npos) return {};
  std::string title(html.substr(start + 1, end - start - 1));
  // Whitespace runs as one space, none at the ends.
  std::string out;
  for (char c : title) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space) {
      // Whitespace is added only after a non-space character, which drops leading runs and
      // shortens inner ones; the loop below removes the one space that may remain at the end.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void SystemBrowserWebView::Init(SceneNode*, float width, float height) {
  LogUtils::Log(StringUtils::LinkText("[NativeWebView] Init ", width, "x", height, " (pages open in the system browser)"));
}

// A file URL is answered before Load returns, an HTTP one from the request's completion. A success
// is shown first and answered second.
void SystemBrowserWebView::Load(const std::string& url, TextsHandler complete, TextsHandler error, bool, const std::string&) {
  LogUtils::Log(StringUtils::LinkText("[NativeWebView] Load ", url));
  if (url.rfind("file://", 0) == 0) {
    const std::string path = url.substr(7);
    // With an error code the check does not throw: a path that cannot be examined counts as no
    // file and goes to the error handler.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      Answer(error, url, "no such file");
      return;
    }
    std::string head = FileUtils::ReadAllText(path);
    if (head.size() > kTitleWindow) head.resize(kTitleWindow);
    Show(url, true);
    Answer(complete, url, TitleOf(head));
    return;
  }
  std::shared_ptr<HttpRequest> request;
  try {
    // A URL the request refuses is reported through the error handler, so the caller sees no
    // exception. The handlers are still unmoved at this point.
    request = HttpRequest::Create(url, HttpMethod::Get);
  } catch (const std::invalid_argument& e) {
    Answer(error, url, e.what());
    return;
  }
  if (!m_userAgent.empty()) request->SetHeader("User-Agent", m_userAgent);
  // Shared by the streaming and completion callbacks, both of which run after this function's
  // locals may be gone.
  auto head = std::make_shared<std::string>();
  request->SetStreaming(true, [head](HttpRequest&, HttpResponse&, std::vector<Bytes>& fragments, bool) {
    for (const Bytes& f : fragments) {
      if (head->size() >= kTitleWindow) break;
      // Takes only what still fits under kTitleWindow: with 65000 bytes held and a fragment of
      // 1000, the first 536 are added to reach 65536.
      head->append(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(std::min(f.size(), kTitleWindow - head->size())));
    }
  });
  // Weak, so a pending request does not keep the view alive. If the view is gone by then, no page
  // is shown but the caller still gets its answer.
  std::weak_ptr<SystemBrowserWebView> self = weak_from_this();
  request->SetCompletionHandler([self, head, url, complete = std::move(complete), error = std::move(error)](HttpRequest& r, HttpResponse* response) {
    if (!response) {
      Answer(error, url, r.hasError() ? r.errorMessage() : "aborted");
      return;
    }
    if (!response->IsSuccess()) {
      Answer(error, url, "HTTP " + std::to_string(response->statusCode()));
      return;
    }
    if (auto view = self.lock()) view->Show(url, true);
    Answer(complete, url, TitleOf(*head));
  });
  request->Send();
}

void SystemBrowserWebView::LoadHtml(const std::string& html, const std::string& baseUrl) {
  const std::string folder = PathUtils::CombinePath(PathUtils::TempPath(), "webview");
  PathUtils::DirectoryCreate(folder, true);
  const std::string file = PathUtils::CombinePath(folder, "page" + std::to_string(m_history.size()) + ".html");
  // The base URL goes in as the page's own <base>, so its relative links resolve as given.
  FileUtils::WriteAllText(file, baseUrl.empty() ? html : "<base href=\"" + baseUrl + "\">" + html);
  Show("file://" + file, true);
}

void SystemBrowserWebView::RegisterFunction(const std::string& funName, FunctionHandler action) { m_functions[funName] = std::move(action); }
void SystemBrowserWebView::Hide() { LogUtils::Log("[NativeWebView] Hide: the system browser keeps its page"); }
void SystemBrowserWebView::Destory() {
  m_functions.clear();
  m_history.clear();
  m_current = 0;
}
void SystemBrowserWebView::SetUserAgent(const std::string& text) { m_userAgent = text; }
void SystemBrowserWebView::CallFunction(const std::string& method, const std::string& text) {
  LogUtils::Log(StringUtils::LinkText("[NativeWebView] CallFunction ", method, "(", text, "): no page script runs here"));
}

void SystemBrowserWebView::GoBack() {
  if (m_current > 0) Show(m_history[--m_current], false);
}
void SystemBrowserWebView::GoForward() {
  // Adding to m_current avoids subtracting from an empty history's size, which would wrap round to
  // a huge value.
  if (m_current + 1 < m_history.size()) Show(m_history[++m_current], false);
}
void SystemBrowserWebView::Reload() {
  if (!m_history.empty()) Show(m_history[m_current], false);
}
void SystemBrowserWebView::CleanCache() {
  PathUtils::DirectoryDelete(PathUtils::CombinePath(PathUtils::TempPath(), "webview"), true);
}

// Recording cuts off the pages ahead of the current one: with [a, b, c] at index 0, showing d
// leaves [a, d] at index 1. Without recording the list stays untouched, so url may refer to an
// entry of m_history, as it does for back, forward and reload.
void SystemBrowserWebView::Show(const std::string& url, bool record) {
  if (record) {
    // On an empty history this resize would insert an empty URL, hence the check.
    if (!m_history.empty()) m_history.resize(m_current + 1);
    m_history.push_back(url);
    m_current = m_history.size() - 1;
  }
  if (Engine* engine = Engine::Current()) (void)engine->urlOpener().Open(url);
}

}  // namespace quorvel
