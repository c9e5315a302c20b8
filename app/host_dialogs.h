// The host's system dialogs drawn in the preview window: an overlay on a node of its own that shows
// the dialog SystemDialogPresenting holds and answers it with the button clicked.
#pragma once

#include "engine/engine.h"

namespace quorvel {

void AddSystemDialogOverlay(Engine& engine);

}  // namespace quorvel
