#include "host_dialogs.h"

#include "native/system_dialog.h"
#include "preview/system_dialog_overlay.h"

namespace quorvel {

void AddSystemDialogOverlay(Engine& engine) {
  engine.CreateNode("SystemDialogOverlay")
      .AddComponent<SystemDialogOverlay>(
          []() -> std::optional<DialogOverlayContent> {
            const PresentedDialog* dialog = SystemDialogPresenting::Current();
            if (!dialog) return std::nullopt;
            return DialogOverlayContent{dialog->title, dialog->message, dialog->buttons};
          },
          [](std::size_t button) { SystemDialogPresenting::Answer(button); });
}

}  // namespace quorvel
