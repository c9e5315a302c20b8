// HotfixUpdatePanel: the content-update prompt (the files' size in MB, confirm starts the download)
// and, filled differently, the failure prompt (retry). Cancel leaves the app in both.
//
//   panel.ShowUpdatePanel(queue, [&](auto queue) { launcher.UpdateResource(std::move(queue)); });
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "launch/base_launcher_ui.h"
#include "launch/res_info.h"
#include "platform/engine_ui.h"
#include "ui/ui_button_extension.h"

namespace quorvel {

class HotfixUpdatePanel : public BaseLancherUI {
 public:
  using ConfirmAction = std::function<void(std::optional<std::deque<ResInfo>>)>;

  struct Controls {
    UIButtonExtension* confirm{nullptr};
    TextLabel* confirmText{nullptr};
    UIButtonExtension* cancel{nullptr};
    TextLabel* cancelText{nullptr};
    TextLabel* text{nullptr};
  };
  explicit HotfixUpdatePanel(Controls controls)
      : mConfirm(controls.confirm), mConfirmText(controls.confirmText), mCancel(controls.cancel),
        mCancelText(controls.cancelText), mText(controls.text) {}

  void ShowUpdatePanel(std::deque<ResInfo> queue, ConfirmAction action);
  void ShowUpdateFailedPanel(std::string_view message, std::function<void()> retry);

  // The message for a total size in bytes ("{0:N2}" megabytes).
  static std::string UpdateMessage(std::int64_t totalBytes);

  // The size of the queue last offered, in bytes.
  std::int64_t lastTotalBytes() const { return mLastTotalBytes; }

  const Controls controls() const {
    return {mConfirm.get(), mConfirmText.get(), mCancel.get(), mCancelText.get(), mText.get()};
  }

 private:
  void BindCancel();

  WeakRef<UIButtonExtension> mConfirm;
  WeakRef<TextLabel> mConfirmText;
  WeakRef<UIButtonExtension> mCancel;
  WeakRef<TextLabel> mCancelText;
  WeakRef<TextLabel> mText;
  std::int64_t mLastTotalBytes{0};
};

}  // namespace quorvel
