// Apart from host_dialogs.cpp: whatever calls these links the window's code, and the shell must not.
#include "host_dialogs.h"

namespace quorvel {

void AddSystemDialogOverlay(Engine& engine) { AddSystemDialogOverlay(quorvel_preview_module, engine); }
void AddPhotoPickerOverlay(Engine& engine) { AddPhotoPickerOverlay(quorvel_preview_module, engine); }

}  // namespace quorvel
