/*
 * Fills one panel as either a download offer or a failure prompt, replacing the confirm and cancel
 * listeners each time so that none from an earlier prompt fires. The offer states the bytes still
 * to fetch and its confirm button passes the queue on; the failure prompt's confirm button runs
 * the retry.
 */
#include "launch/hotfix_update_panel.h"

#include <algorithm>

#include "platform/text/locale_format.h"
#include "util/string_utils.h"

namespace quorvel {

std::string HotfixUpdatePanel::SizeText(std::int64_t bytes) {
  // Units are binary and the switch falls near 10486 bytes: 5120 bytes gives 5.00KB, 1572864 gives
  // 1.50MB.
  const float kilobytes = static_cast<float>(bytes) * 0.0009765625f;
  const float megabytes = kilobytes * 0.0009765625f;
  // "0.00MB" for a few kilobytes reads as nothing to download.
  if (megabytes < 0.01f) return StringUtils::LinkText(LocaleFormat::Number(kilobytes, 2), "KB");
  return StringUtils::LinkText(LocaleFormat::Number(megabytes, 2), "MB");
}

std::string HotfixUpdatePanel::UpdateMessage(std::int64_t totalBytes) {
  return StringUtils::ReplaceAll(
      "发现新版本，立即更新！\r\n\r\n <color=#9C9EB8FF><size=32>文件大小：{0}</size></color>\r\n"
      "<color=#FD3E58FF><size=26>建议在Wi-Fi环境下更新</size></color>",
      "{0}", SizeText(totalBytes));
}

void HotfixUpdatePanel::BindCancel() {
  if (UIButtonExtension* cancel = mCancel.get()) {
    cancel->onClick().RemoveAllListeners();
    cancel->onClick().AddListener([] { QuitApp(); });
  }
}

void HotfixUpdatePanel::ShowUpdatePanel(ContentList queue, ConfirmAction action, std::optional<FetchSize> size) {
  // With nothing to fetch, the action runs at once without a queue and the panel stays as it was.
  if (queue.empty()) {
    if (action) action(std::nullopt);
    return;
  }
  // Raising a negative given total to zero keeps the clamp's bounds in order. With 3145728 bytes
  // in total and 1048576 on disk, the message says 2.00MB.
  const std::int64_t total = size ? std::max<std::int64_t>(size->total, 0) : queue.TotalSize();
  mLastTotalBytes = total;
  mLastBytesOnDisk = std::clamp<std::int64_t>(size ? size->onDisk : 0, 0, total);
  mShowsFailure = false;
  if (TextLabel* text = mText.get()) text->text = UpdateMessage(total - mLastBytesOnDisk);
  if (UIButtonExtension* confirm = mConfirm.get()) {
    confirm->onClick().RemoveAllListeners();
    confirm->onClick().AddListener([this, queue = std::move(queue), action = std::move(action)] {
      // Hiding comes first because the action may show this panel again, as the launcher does when
      // storage is short.
      Hide();
      if (action) action(queue);
    });
  }
  BindCancel();
}

void HotfixUpdatePanel::ShowUpdateFailedPanel(std::string_view message, std::function<void()> retry) {
  mShowsFailure = true;
  if (TextLabel* text = mText.get()) text->text = std::string(message);
  if (TextLabel* cancelText = mCancelText.get()) cancelText->text = "取消";
  if (TextLabel* confirmText = mConfirmText.get()) confirmText->text = "重试";
  if (UIButtonExtension* confirm = mConfirm.get()) {
    confirm->onClick().RemoveAllListeners();
    confirm->onClick().AddListener([this, retry = std::move(retry)] {
      Hide();
      if (retry) retry();
    });
  }
  BindCancel();
}

}  // namespace quorvel
