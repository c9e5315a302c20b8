/*
 * Keeps the handlers of the waiting dialog and runs the one that matches the button code coming
 * back. The Show methods store the handlers, and OnSystemCallback consumes them. Separately, a
 * process-wide state holds the dialog a front end is to draw; Answer turns the pressed button into
 * its code and sends it by the route, or directly to the facade's OnSystemCallback.
 */
#include "native/system_dialog.h"

#include "logging/log_utils.h"
#include "native/native_plugins.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

struct Presenting {
  bool enabled{false};
  std::optional<PresentedDialog> current;
  std::function<void(int)> route;
};

Presenting& Presented() {
  static Presenting state;
  return state;
}

}  // namespace

void SystemDialogPresenting::Enable(bool on) { Presented().enabled = on; }
bool SystemDialogPresenting::enabled() { return Presented().enabled; }

// The pointer leads into the shared state: Answer destroys the dialog behind it and Present
// overwrites it, so fetch it anew for each use.
const PresentedDialog* SystemDialogPresenting::Current() {
  const auto& current = Presented().current;
  return current ? &*current : nullptr;
}

void SystemDialogPresenting::Present(PresentedDialog dialog) { Presented().current = std::move(dialog); }

// Maps a position to a code: with codes {3, 4}, index 1 sends 4 and index 2 does nothing.
void SystemDialogPresenting::Answer(std::size_t index) {
  auto& state = Presented();
  if (!state.current || index >= state.current->codes.size()) return;
  // The code is copied out before the reset destroys the list. The reset comes before the call so
  // that a dialog presented by the answer's handler is not wiped afterwards.
  const int code = state.current->codes[index];
  state.current.reset();
  if (state.route) {
    state.route(code);
  } else if (SystemDialog* dialog = NativePlugins::systemDialog()) {
    dialog->OnSystemCallback(std::to_string(code));
  }
}

void SystemDialogPresenting::SetAnswerRoute(std::function<void(int code)> route) { Presented().route = std::move(route); }

SystemDialog::SystemDialog() {
  ExposeMethod("OnSystemCallback", [this](const std::string& code) { OnSystemCallback(code); });
}

void SystemDialog::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                   const std::string& remind, const std::string& declined, std::optional<MessageParams> callback) {
  // Replaces the handlers of a dialog still waiting without running them. With no callback nothing
  // waits, and a later answer is ignored.
  mMsgParam = std::move(callback);
  LogUtils::Log(StringUtils::LinkText("ShowRateUsPopUP", " title=", title, " message=", message, " rate=", rate, " remind=", remind,
                                      " declined=", declined));
}

void SystemDialog::ShowDialog(const std::string& title, const std::string& message, const std::string& yes, const std::string& no,
                              std::optional<MessageParams> callback) {
  mMsgParam = std::move(callback);
  LogUtils::Log(StringUtils::LinkText("ShowDialog", " title=", title, " message=", message, " yes=", yes, " no=", no));
}

void SystemDialog::ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                               std::optional<MessageParams> callback) {
  mMsgParam = std::move(callback);
  LogUtils::Log(StringUtils::LinkText("ShowMessage", " title=", title, " message=", message, " ok=", ok));
}

void SystemDialog::OnSystemCallback(const std::string& code) {
  if (!mMsgParam) return;
  // One answer closes the dialog, whatever it holds; a handler that shows the next dialog keeps it.
  MessageParams params = std::move(*mMsgParam);
  // Moving the value out leaves the optional engaged, so only this reset makes waiting() false.
  mMsgParam.reset();
  MessageParams::Handler* chosen = nullptr;
  // Codes 0 to 2 stand for the three slots in order, 3 and 4 for the first two, and 5 for the
  // first. Any other code runs no handler, though the dialog is already closed.
  switch (StringUtils::StringToInt(code)) {
    case 0: case 3: case 5: chosen = &params.Param0; break;
    case 1: case 4: chosen = &params.Param1; break;
    case 2: chosen = &params.Param2; break;
    default: break;
  }
  // An empty slot is skipped, because calling an empty std::function throws.
  if (chosen != nullptr && *chosen) (*chosen)();
}

}  // namespace quorvel
