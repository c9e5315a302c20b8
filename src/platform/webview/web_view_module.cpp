// Built into the web view module only: the table the shell reaches it by (SharedModule finds it by name).
#include "platform/webview/gtk_web_window.h"
#include "platform/webview/web_view_module.h"

extern "C" __attribute__((visibility("default"))) const quorvel::WebViewModule quorvel_webview_module{&quorvel::GtkWebWindow::Open};
