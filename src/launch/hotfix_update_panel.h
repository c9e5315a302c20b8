// HotfixUpdatePanel: the content-update prompt (the files' size in MB, confirm starts the download)
// and, filled differently, the failure prompt (retry). Cancel leaves the app in both.
//
//   panel.ShowUpdatePanel(queue, [&](auto queue) { launcher.UpdateResource(std::move(queue)); });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "launch/base_launcher_ui.h"
#include "launch/content_list.h"
#include "engine/ui/engine_ui.h"
#include "ui/ui_button_extension.h"

namespace quorvel {

class HotfixUpdatePanel : public BaseLancherUI {
 public:
  using ConfirmAction = std::function<void(std::optional<ContentList>)>;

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

  // size: the bytes that will travel and what partial downloads already hold of them (without it,
  // the queue's file sizes); the message names what is left to fetch.
  void ShowUpdatePanel(ContentList queue, ConfirmAction action, std::optional<FetchSize> size = std::nullopt);
  void ShowUpdateFailedPanel(std::string_view message, std::function<void()> retry);

  // The message for a size in bytes: "{0:N2}" megabytes, or kilobytes under 0.01 MB.
  static std::string UpdateMessage(std::int64_t totalBytes);
  // A size as the message writes it: "1.50MB", "5.00KB".
  static std::string SizeText(std::int64_t bytes);

  // The bytes the queue last offered makes travel, and how much of that was already on disk.
  std::int64_t lastTotalBytes() const { return mLastTotalBytes; }
  std::int64_t lastBytesOnDisk() const { return mLastBytesOnDisk; }
  // Whether the panel is filled as the failure prompt.
  bool showsFailure() const { return mShowsFailure; }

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
  std::int64_t mLastBytesOnDisk{0};
  bool mShowsFailure{false};
};

}  // namespace quorvel
