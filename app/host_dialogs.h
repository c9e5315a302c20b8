// The host's system dialogs and photo picker drawn in the preview window: overlays on nodes of their
// own that show what SystemDialogPresenting and PhotoPickerPresenting hold and hand them the user's
// clicks.
#pragma once

#include "engine/engine.h"

namespace quorvel {

void AddSystemDialogOverlay(Engine& engine);
void AddPhotoPickerOverlay(Engine& engine);

}  // namespace quorvel
