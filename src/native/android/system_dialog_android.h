// SystemDialogAndroid: SystemDialog shown by the host's static dialog calls.
#pragma once

#include "native/system_dialog.h"

namespace quorvel {

class SystemDialogAndroid : public SystemDialog {
 public:
  // Also receives the host message "PresentSystemDialog" (a dialog for the shell to draw, JSON:
  // "title", "message", "buttons": [{"label", "code"}]) and routes presses back to the host.
  SystemDialogAndroid();

  void ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate, const std::string& remind,
                       const std::string& declined, std::optional<MessageParams> callback) override;
  void ShowDialog(const std::string& title, const std::string& message, const std::string& yes, const std::string& no,
                  std::optional<MessageParams> callback) override;
  void ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                   std::optional<MessageParams> callback) override;

 private:
  // Tells the host whether the shell draws dialogs, when that changed; false when the host fails.
  bool TellPresenting();
};

}  // namespace quorvel
