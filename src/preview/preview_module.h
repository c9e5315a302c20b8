// PreviewModule: the preview window as the shell reaches it, through a module of its own
// (quorvel-preview.so) that the shell opens only when a window is asked for, so that a start without
// one loads none of SDL2, OpenGL and the libraries under them. The module's code binds to the
// shell's own engine (the shell exports its symbols); a shell and a module of different builds
// must not meet.
//
//   const PreviewModule* module = PreviewModule::Load(error);   // nullptr: not installed (error says why)
//   PreviewModule::Window window = module->Open(engine, settings);
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/image/png_image.h"
#include "preview/photo_picker_overlay.h"
#include "preview/preview_window.h"
#include "preview/system_dialog_overlay.h"

namespace quorvel {

struct PreviewModule {
  static constexpr const char* kFile = "quorvel-preview.so";
  static constexpr const char* kEntry = "quorvel_preview_module";
  using Window = std::unique_ptr<PreviewWindow, void (*)(PreviewWindow*)>;

  bool (*displayAvailable)();
  // Throws PreviewWindowError as PreviewWindow::Open does.
  PreviewWindow* (*open)(Engine& engine, PreviewWindowSettings settings);
  void (*close)(PreviewWindow* window);
  Image (*capture)(PreviewWindow& window);
  void (*addSystemDialogOverlay)(Engine& engine, SystemDialogOverlay::Source source, SystemDialogOverlay::Answer answer);
  void (*addPhotoPickerOverlay)(Engine& engine, PhotoPickerOverlay::Source source, PhotoPickerOverlay::Act act);

  Window Open(Engine& engine, PreviewWindowSettings settings) const { return {open(engine, std::move(settings)), close}; }

  // Opened at the first call (SharedModule); nullptr with the reason in `error` when it is not
  // there or does not open.
  static const PreviewModule* Load(std::string& error);
};

}  // namespace quorvel

// The module's table, for programs that link the window's code (tests).
extern "C" const quorvel::PreviewModule quorvel_preview_module;
