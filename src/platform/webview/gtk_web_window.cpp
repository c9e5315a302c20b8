#include "platform/webview/gtk_web_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>

#include "platform/webview/gtk_thread.h"

namespace quorvel {

// Lives on the GTK thread. The widgets hold a reference to it (object data), so it outlives
// every signal they send.
struct GtkWebWindow::Page {
  Events events;
  int width{800}, height{600};
  std::string dataFolder;
  GtkWidget* window{nullptr};
  WebKitWebView* view{nullptr};
  WebKitWebsiteDataManager* data{nullptr};  // the context's, alive while the view is
  bool loadFailed{false};  // the load under way was reported as failed
};

namespace {

using Page = GtkWebWindow::Page;

// Runs an event of the user's; nothing of it crosses GLib's C callbacks.
template <class F>
void Report(const F& event, const auto&... args) {
  if (!event) return;
  try {
    event(args...);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "web window: an event handler failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "web window: an event handler failed\n");
  }
}

std::string Text(const char* text) { return text ? text : ""; }

struct TitleQuery {
  std::shared_ptr<Page> page;
  std::string url;
};

// The title is read from the document once it loaded: WebKit's title property can come later
// than the end of the load.
void OnTitle(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<TitleQuery> query(static_cast<TitleQuery*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string title;
  if (value != nullptr) {
    if (jsc_value_is_string(value)) {
      char* text = jsc_value_to_string(value);
      title = Text(text);
      g_free(text);
    }
    g_object_unref(value);
  }
  if (error != nullptr) g_error_free(error);
  Report(query->page->events.loaded, query->url, title);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  if (event == WEBKIT_LOAD_STARTED) {
    page->loadFailed = false;
    return;
  }
  if (event != WEBKIT_LOAD_FINISHED || page->loadFailed) return;
  const std::string url = Text(webkit_web_view_get_uri(view));
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
  // WebKit shows an error page as a page like any other; the caller asked for this one.
  if (status >= 400) {
    Report(page->events.failed, url, "HTTP " + std::to_string(status));
    return;
  }
  webkit_web_view_evaluate_javascript(view, "document.title", -1, nullptr, nullptr, nullptr, OnTitle,
                                      new TitleQuery{page, url});
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  // A load given up for another (a new Load, a link) is not a failure of the page.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
  page->loadFailed = true;
  Report(page->events.failed, Text(uri), Text(error ? error->message : "the load failed"));
  // Handled: WebKit's own error page would be a load of its own, reported as loaded, and would
  // cancel a Load the failure's handler makes.
  return TRUE;
}

void Destroy(Page& page) {
  if (page.window != nullptr) gtk_widget_destroy(page.window);  // OnDestroyed clears the pointers
}

// The page's window.close() where WebKit allows it (a page with no history): the user closed it
// through the page.
void OnViewClose(WebKitWebView*, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  Report(page->events.closed);
  Destroy(*page);
}

// The window's close button.
gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  Report(page->events.closed);
  return FALSE;  // and let GTK destroy it
}

void OnDestroyed(GtkWidget*, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  page->window = nullptr;
  page->view = nullptr;
  page->data = nullptr;
}

// The page's window.close() after it navigated: WebKit ignores it then, but a page's own close
// button means the same as the window's.
void OnCloseMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  Report(page->events.closed);
  Destroy(*page);
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* json = value ? jsc_value_to_json(value, 0) : nullptr;
  const std::string text = Text(json);
  g_free(json);
  Report(page->events.message, text);
}

// The window is named after its page, as a browser's is.
void OnTitleChanged(GObject* view, GParamSpec*, gpointer data) {
  auto& page = *static_cast<std::shared_ptr<Page>*>(data);
  if (page->window != nullptr) gtk_window_set_title(GTK_WINDOW(page->window), Text(webkit_web_view_get_title(WEBKIT_WEB_VIEW(view))).c_str());
}

void DeletePageRef(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Page>*>(data); }

template <class Handler>
void Connect(gpointer instance, const char* signal, Handler handler, const std::shared_ptr<Page>& page) {
  g_signal_connect_data(instance, signal, G_CALLBACK(handler), new std::shared_ptr<Page>(page), DeletePageRef, GConnectFlags{});
}

void Build(const std::shared_ptr<Page>& page) {
  const std::string cache = page->dataFolder + "/cache";
  page->data = webkit_website_data_manager_new("base-data-directory", page->dataFolder.c_str(), "base-cache-directory",
                                               cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(page->data);
  g_object_unref(page->data);  // the context holds it
  page->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  g_object_unref(context);  // the view holds it
  page->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(page->window), page->width, page->height);
  gtk_container_add(GTK_CONTAINER(page->window), GTK_WIDGET(page->view));

  Connect(page->view, "load-changed", OnLoadChanged, page);
  Connect(page->view, "load-failed", OnLoadFailed, page);
  Connect(page->view, "close", OnViewClose, page);
  Connect(page->view, "notify::title", OnTitleChanged, page);
  Connect(page->window, "delete-event", OnDeleteEvent, page);
  Connect(page->window, "destroy", OnDestroyed, page);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(page->view);
  Connect(content, "script-message-received::quorvel", OnScriptMessage, page);
  webkit_user_content_manager_register_script_message_handler(content, "quorvel");
  Connect(content, "script-message-received::quorvelClose", OnCloseMessage, page);
  webkit_user_content_manager_register_script_message_handler(content, "quorvelClose");
  WebKitUserScript* close = webkit_user_script_new(
      "window.close = function () { window.webkit.messageHandlers.quorvelClose.postMessage(null); };",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, close);
  webkit_user_script_unref(close);
}

}  // namespace

std::shared_ptr<WebWindow> GtkWebWindow::Open(int width, int height, const std::string& dataFolder, Events events) {
  GtkThread& gtk = GtkThread::Start();
  auto page = std::make_shared<Page>();
  page->events = std::move(events);
  page->width = std::clamp(width, 64, 8192);
  page->height = std::clamp(height, 64, 8192);
  page->dataFolder = dataFolder;
  gtk.Post([page] { Build(page); });
  return std::shared_ptr<WebWindow>(new GtkWebWindow(page));
}

GtkWebWindow::~GtkWebWindow() {
  // A window whose handle is gone can no longer be driven: it goes too.
  std::shared_ptr<Page> page = m_page;
  GtkThread::Start().Post([page] { Destroy(*page); });
}

void GtkWebWindow::OnGtk(std::function<void(Page&)> work) {
  std::shared_ptr<Page> page = m_page;
  GtkThread::Start().Post([page, work = std::move(work)] { work(*page); });
}

void GtkWebWindow::Load(const std::string& url) {
  OnGtk([url](Page& page) {
    if (page.view == nullptr) return;
    gtk_widget_show_all(page.window);
    webkit_web_view_load_uri(page.view, url.c_str());
  });
}

void GtkWebWindow::LoadHtml(const std::string& html, const std::string& baseUrl) {
  OnGtk([html, baseUrl](Page& page) {
    if (page.view == nullptr) return;
    gtk_widget_show_all(page.window);
    webkit_web_view_load_html(page.view, html.c_str(), baseUrl.empty() ? nullptr : baseUrl.c_str());
  });
}

void GtkWebWindow::SetUserAgent(const std::string& text) {
  OnGtk([text](Page& page) {
    if (page.view != nullptr) webkit_settings_set_user_agent(webkit_web_view_get_settings(page.view), text.c_str());
  });
}

void GtkWebWindow::RunScript(const std::string& script) {
  OnGtk([script](Page& page) {
    if (page.view != nullptr)
      webkit_web_view_evaluate_javascript(page.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                          nullptr, nullptr);
  });
}

void GtkWebWindow::GoBack() {
  OnGtk([](Page& page) { if (page.view != nullptr) webkit_web_view_go_back(page.view); });
}
void GtkWebWindow::GoForward() {
  OnGtk([](Page& page) { if (page.view != nullptr) webkit_web_view_go_forward(page.view); });
}
void GtkWebWindow::Reload() {
  OnGtk([](Page& page) { if (page.view != nullptr) webkit_web_view_reload(page.view); });
}
void GtkWebWindow::ClearCache() {
  OnGtk([](Page& page) {
    if (page.view != nullptr)
      webkit_website_data_manager_clear(page.data, static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE),
                                        0, nullptr, nullptr, nullptr);
  });
}
void GtkWebWindow::Hide() {
  OnGtk([](Page& page) { if (page.window != nullptr) gtk_widget_hide(page.window); });
}
void GtkWebWindow::Close() {
  OnGtk([](Page& page) { Destroy(page); });
}

}  // namespace quorvel
