#include "native/android/system_dialog_android.h"

#include "native/android/system_dialog_agent.h"
#include "logging/log_utils.h"
#include "native/call_back_type.h"

namespace quorvel {
namespace {

// A dialog the host could not show answers at once with a code no button has: the waiting dialog
// closes and none of its handlers runs (no button was pressed), instead of waiting forever.
void AnswerUnshown(SystemDialog& dialog, bool shown) {
  if (shown) return;
  LogUtils::LogError("[SystemDialog] the host could not show the dialog: it closes unanswered");
  dialog.OnSystemCallback(std::to_string(static_cast<int>(CallBackType::NotShown)));
}

}  // namespace

void SystemDialogAndroid::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                          const std::string& remind, const std::string& declined, std::optional<MessageParams> callback) {
  SystemDialog::ShowRateUsPopUP(title, message, rate, remind, declined, std::move(callback));
  AnswerUnshown(*this, SystemDialogAgent::Singleton().CallStatic("ShowRatePopup", {title, message, rate, remind, declined}));
}

void SystemDialogAndroid::ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no, std::optional<MessageParams> callback) {
  SystemDialog::ShowDialog(title, message, yes, no, std::move(callback));
  AnswerUnshown(*this, SystemDialogAgent::Singleton().CallStatic("ShowDialogPopup", {title, message, yes, no}));
}

void SystemDialogAndroid::ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                                      std::optional<MessageParams> callback) {
  SystemDialog::ShowMessage(title, message, ok, std::move(callback));
  AnswerUnshown(*this, SystemDialogAgent::Singleton().CallStatic("ShowMessagePopup", {title, message, ok}));
}

}  // namespace quorvel
