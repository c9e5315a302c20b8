/*
 * Looks the manager up on each call and caches no pointer.
 */
#include "native/native_web_view.h"

#include "core/manager_center.h"

namespace quorvel {

NativeWebView* NativeWebView::Singleton() { return ManagerCenter::Singleton().Get<NativeWebView>(); }

}  // namespace quorvel
