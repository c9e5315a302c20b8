/*
 * Shows system dialogs through static calls on the host and settles those it cannot show. Each
 * Show method passes its callback to the base class, makes sure the host knows who draws dialogs,
 * and then asks for the popup; if either host call fails, the dialog is answered on the spot. In
 * the other direction the host can send a dialog for the shell to draw, and the code of the chosen
 * button returns through AnswerDialog.
 */
#include "native/android/system_dialog_android.h"

#include "native/android/system_dialog_agent.h"
#include "logging/log_utils.h"
#include "native/call_back_type.h"
#include "native/native_plugins.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// A dialog the host could not show answers at once with a code no button has: the waiting dialog
// closes and none of its handlers runs (no button was pressed), instead of waiting forever.
void AnswerUnshown(SystemDialog& dialog, bool shown) {
  // A dialog that was shown gets its answer later, so nothing is sent now.
  if (shown) return;
  LogUtils::LogError("[SystemDialog] the host could not show the dialog: it closes unanswered");
  dialog.OnSystemCallback(std::to_string(static_cast<int>(CallBackType::NotShown)));
}

// Refuses the whole dialog when one button is bad instead of skipping that button. The labels and
// codes are parallel lists: entry i of one belongs to entry i of the other.
std::optional<PresentedDialog> ReadPresented(const std::string& text) {
  const std::optional<JsonValue> json = JsonValue::Parse(text);
  if (!json || !json->isObject()) return std::nullopt;
  PresentedDialog dialog;
  dialog.title = json->GetString("title").value_or("");
  dialog.message = json->GetString("message").value_or("");
  const JsonValue* buttons = json->Find("buttons");
  if (!buttons || !buttons->isArray()) return std::nullopt;
  for (const JsonValue& button : buttons->elements()) {
    const std::optional<std::int64_t> code = button.GetInt("code");
    // The range is tested on the 64-bit value, before the cast to int. Otherwise 4294967296 could
    // be cut down to 0 and pass as a real button code.
    if (!code || *code < 0 || *code > static_cast<int>(CallBackType::Message_Ok)) return std::nullopt;
    dialog.buttons.push_back(button.GetString("label").value_or(""));
    dialog.codes.push_back(static_cast<int>(*code));
  }
  // One to three buttons are accepted; a missing label is allowed and stays empty.
  if (dialog.buttons.empty() || dialog.buttons.size() > 3) return std::nullopt;
  return dialog;
}

}  // namespace

SystemDialogAndroid::SystemDialogAndroid() {
  ExposeMethod("PresentSystemDialog", [](const std::string& text) {
    std::optional<PresentedDialog> dialog = ReadPresented(text);
    if (!dialog) {
      LogUtils::LogError(StringUtils::LinkText("[SystemDialog] the host sent a dialog that cannot be drawn: ", text));
      return;
    }
    SystemDialogPresenting::Present(std::move(*dialog));
  });
  SystemDialogPresenting::SetAnswerRoute([](int code) {
    if (!SystemDialogAgent::Singleton().CallStatic("AnswerDialog", {std::to_string(code)})) {
      // The answer did not reach the host, so the dialog is closed from this side. It is looked up
      // at this moment rather than captured, and there may be none.
      if (SystemDialog* dialog = NativePlugins::systemDialog()) AnswerUnshown(*dialog, false);
    }
  });
}

bool SystemDialogAndroid::TellPresenting() {
  // Empty until the host has been told once, so the first dialog sends the setting even when it is
  // false. If it then stays the same for three dialogs, PresentDialogs is called once.
  static std::optional<bool> told;
  const bool on = SystemDialogPresenting::enabled();
  if (told == on) return true;
  // A failure leaves the remembered value alone, so the next dialog tries again, and the false
  // makes the caller treat its own dialog as not shown.
  if (!SystemDialogAgent::Singleton().CallStatic("PresentDialogs", {on})) return false;
  told = on;
  return true;
}

void SystemDialogAndroid::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                          const std::string& remind, const std::string& declined, std::optional<MessageParams> callback) {
  // The base class goes first because a refusal is answered through OnSystemCallback in the next
  // statement, and the callback has to be in place by then.
  SystemDialog::ShowRateUsPopUP(title, message, rate, remind, declined, std::move(callback));
  // The && stops early: if the host could not be told who draws dialogs, the popup is not
  // requested at all.
  AnswerUnshown(*this, TellPresenting() && SystemDialogAgent::Singleton().CallStatic("ShowRatePopup", {title, message, rate, remind, declined}));
}

void SystemDialogAndroid::ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no, std::optional<MessageParams> callback) {
  SystemDialog::ShowDialog(title, message, yes, no, std::move(callback));
  AnswerUnshown(*this, TellPresenting() && SystemDialogAgent::Singleton().CallStatic("ShowDialogPopup", {title, message, yes, no}));
}

void SystemDialogAndroid::ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                                      std::optional<MessageParams> callback) {
  SystemDialog::ShowMessage(title, message, ok, std::move(callback));
  // On failure the dialog is answered before this method returns, so the caller must be ready for
  // that when it calls.
  AnswerUnshown(*this, TellPresenting() && SystemDialogAgent::Singleton().CallStatic("ShowMessagePopup", {title, message, ok}));
}

}  // namespace quorvel
