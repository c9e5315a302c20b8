// SystemDialog: the phone's own dialogs (a rating prompt, a question, a message). The host shows
// the dialog and reports the pressed button later by the host message "OnSystemCallback", which runs
// the matching handler once. At most one dialog waits; a new one replaces it. This base only logs.
//
//   NativePlugins::systemDialog()->ShowDialog("标题", "text", "是", "否", MessageParams(onYes, onNo));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "native/message_params.h"
#include "engine/engine.h"

namespace quorvel {

// A host dialog that this machine's own front ends draw (the window's modal panel, the terminal's
// numbered prompt): once one of them enables presenting, the stand-in host hands each dialog over
// instead of answering it, and the user's press goes back to the host, which answers with its code
// as a phone's dialog does. Main thread only.
struct PresentedDialog {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // labels, in order
  std::vector<int> codes;            // the button code (CallBackType) each answers with
};

class SystemDialogPresenting {
 public:
  static void Enable(bool on);
  static bool enabled();
  // The dialog to draw now; null when none waits.
  static const PresentedDialog* Current();
  // Replaces the dialog drawn (a new dialog replaces the waiting one, as on the phone).
  static void Present(PresentedDialog dialog);
  // The user pressed button `index` (out of range: nothing): the dialog closes and its code goes
  // back through the route (the host), else straight to the facade's OnSystemCallback.
  static void Answer(std::size_t index);
  static void SetAnswerRoute(std::function<void(int code)> route);
};

class SystemDialog : public Component {
 public:
  SystemDialog();

  virtual void ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                               const std::string& remind, const std::string& declined, std::optional<MessageParams> callback);
  virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& yes, const std::string& no,
                          std::optional<MessageParams> callback);
  virtual void ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                           std::optional<MessageParams> callback);
  // The host's answer: the button code as decimal text.
  void OnSystemCallback(const std::string& code);

  bool waiting() const { return mMsgParam.has_value(); }

 protected:
  std::optional<MessageParams> mMsgParam;
};

}  // namespace quorvel
