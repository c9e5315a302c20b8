// The host's system dialogs and photo picker drawn in the preview window: overlays on nodes of their
// own that show what SystemDialogPresenting and PhotoPickerPresenting hold and hand them the user's
// clicks.
#pragma once

#include "engine/engine.h"
#include "preview/preview_module.h"

namespace quorvel {

void AddSystemDialogOverlay(const PreviewModule& module, Engine& engine);
void AddPhotoPickerOverlay(const PreviewModule& module, Engine& engine);
// The same with the window's code linked into the program (tests; host_dialogs_linked.cpp, which
// the shell does not link).
void AddSystemDialogOverlay(Engine& engine);
void AddPhotoPickerOverlay(Engine& engine);

}  // namespace quorvel
