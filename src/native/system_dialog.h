// SystemDialog: the phone's own dialogs (a rating prompt, a question, a message). The host shows
// the dialog and reports the pressed button later by the host message "OnSystemCallback", which runs
// the matching handler once. At most one dialog waits; a new one replaces it. This base only logs.
//
//   NativePlugins::systemDialog()->ShowDialog("标题", "text", "是", "否", MessageParams(onYes, onNo));
#pragma once

#include <optional>
#include <string>

#include "native/message_params.h"
#include "engine/engine.h"

namespace quorvel {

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
