/*
 * Ties the two presenting classes to the preview window's overlays. Each function registers a
 * getter that turns the state presented right now into overlay content, or gives nullopt when
 * nothing is presented, and a callback that passes the user's click back to the same class. No
 * state is kept here between calls.
 */
#include "host_dialogs.h"

#include "native/media_library.h"
#include "native/system_dialog.h"
#include "util/path_utils.h"
#include "preview/photo_picker_overlay.h"
#include "preview/system_dialog_overlay.h"

namespace quorvel {

void AddSystemDialogOverlay(const PreviewModule& module, Engine& engine) {
  module.addSystemDialogOverlay(
          engine,
          []() -> std::optional<DialogOverlayContent> {
            const PresentedDialog* dialog = SystemDialogPresenting::Current();
            if (!dialog) return std::nullopt;
            return DialogOverlayContent{dialog->title, dialog->message, dialog->buttons};
          },
          [](std::size_t button) { SystemDialogPresenting::Answer(button); });
}

void AddPhotoPickerOverlay(const PreviewModule& module, Engine& engine) {
  module.addPhotoPickerOverlay(
          engine,
          []() -> std::optional<PickerOverlayContent> {
            const PresentedPicker* picker = PhotoPickerPresenting::Current();
            if (!picker) return std::nullopt;
            PickerOverlayContent content{picker->folder, picker->multiple, {}, picker->error};
            // Entries are copied one for one and in order, so a position in the content is the
            // same position in picker->entries. Folders get an empty path, pictures the folder
            // joined with their name.
            for (const PickerEntry& e : picker->entries)
              content.entries.push_back({e.name, e.folder ? std::string() : PathUtils::CombinePath(picker->folder, e.name), e.folder, e.selected});
            return content;
          },
          [](PickerOverlayAction action, std::size_t entry) {
            switch (action) {
              case PickerOverlayAction::Open: PhotoPickerPresenting::Open(entry); break;
              case PickerOverlayAction::Confirm: PhotoPickerPresenting::Confirm(); break;
              case PickerOverlayAction::Cancel: PhotoPickerPresenting::Cancel(); break;
            }
          });
}

}  // namespace quorvel
