// Built into the module only (not into quorvel_preview): the table the shell reaches it by.
#include "preview/preview_module.h"

using namespace quorvel;

// The module's table (SharedModule finds it by name).
extern "C" __attribute__((visibility("default"))) const quorvel::PreviewModule quorvel_preview_module{
    [] { return PreviewWindow::DisplayAvailable(); },
    [](Engine& engine, PreviewWindowSettings settings) { return PreviewWindow::Open(engine, std::move(settings)).release(); },
    [](PreviewWindow* window) { delete window; },
    [](PreviewWindow& window) { return window.Capture(); },
    [](Engine& engine, SystemDialogOverlay::Source source, SystemDialogOverlay::Answer answer) {
      engine.CreateNode("SystemDialogOverlay").AddComponent<SystemDialogOverlay>(std::move(source), std::move(answer));
    },
    [](Engine& engine, PhotoPickerOverlay::Source source, PhotoPickerOverlay::Act act) {
      engine.CreateNode("PhotoPickerOverlay").AddComponent<PhotoPickerOverlay>(std::move(source), std::move(act));
    },
};
