/*
 * Shows the three dialogs through static calls on the host's platform class. Each method gives all
 * its arguments, the callback included, to the SystemDialog base class and then sends the host the
 * texts alone. The calls return nothing about the button pressed.
 */
#include "native/android/system_dialog_android.h"

#include "native/android/system_dialog_agent.h"

namespace quorvel {

void SystemDialogAndroid::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                          const std::string& remind, const std::string& declined, std::optional<MessageParams> callback) {
  // Runs before the host call, so the base class already holds the callback when the dialog can be
  // answered.
  SystemDialog::ShowRateUsPopUP(title, message, rate, remind, declined, std::move(callback));
  SystemDialogAgent::Singleton().CallStatic("ShowRatePopup", {title, message, rate, remind, declined});
}

void SystemDialogAndroid::ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no, std::optional<MessageParams> callback) {
  SystemDialog::ShowDialog(title, message, yes, no, std::move(callback));
  // The texts are matched by position, so their order must stay title, message, yes, no.
  SystemDialogAgent::Singleton().CallStatic("ShowDialogPopup", {title, message, yes, no});
}

void SystemDialogAndroid::ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                                      std::optional<MessageParams> callback) {
  SystemDialog::ShowMessage(title, message, ok, std::move(callback));
  SystemDialogAgent::Singleton().CallStatic("ShowMessagePopup", {title, message, ok});
}

}  // namespace quorvel
