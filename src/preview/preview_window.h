// PreviewWindow: the shell's screens drawn in a desktop window. Each engine frame it shows the
// previous frame, reads the mouse and hands it to the UI's event delivery (UiInput), and opens the
// immediate-mode GUI pass that onGui hooks draw into. The UI trees of the scene are drawn first
// (UiSceneDrawer, one draw function per UI kind), the immediate-mode GUI over them. Texts use a
// Chinese font baked at each size drawn; a character or size not yet baked is added before the
// next frame. The held mouse, or the screen's fingers, are the frame's touches (TouchInput); Esc
// closes the topmost open panel (IEscapeHandler) before it is told as a key. Without a display the window still renders off screen when SDL's video driver is
// "offscreen" (tests read frames back with Capture).
//
//   std::unique_ptr<PreviewWindow> window = PreviewWindow::Open(engine, {});   // throws without display
//   engine.Step(1.0 / 60);
//   Image frame = window->Capture();        // the frame just run, as shown
//
// Main thread only. One window per process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/image/png_image.h"
#include "preview/preview_window_error.h"
#include "preview/ui_scene_drawer.h"

namespace quorvel {

class UiInput;

struct PreviewWindowSettings {
  std::string title{"Quorvel"};
  int width{1280};             // landscape by default; the engine's screen follows the window
  int height{720};
  bool resizable{true};
  std::string fontPath;        // empty: WenQuanYi Micro Hei from the system's fonts
  std::vector<int> fontSizes;  // baked when the window opens; other sizes when first drawn
  // The PNG file of a sprite name (plain relative names only reach it); empty: no picture, a plain
  // rectangle is drawn instead.
  std::function<std::string(const std::string& sprite)> spriteFile;
  // A key pressed in the window: letters, digits and signs as their ASCII character (unshifted),
  // Esc as '\x1b', Enter as '\n', Tab as '\t'; other keys are not told.
  std::function<void(char key)> onKey;
};

class PreviewWindow {
 public:
  // Opens the window and joins the engine's frames; throws PreviewWindowError when no display,
  // OpenGL context or font can be had. The engine must outlive the window.
  static std::unique_ptr<PreviewWindow> Open(Engine& engine, PreviewWindowSettings settings = {});
  // True when a display (or SDL's offscreen driver) is there to open a window on.
  [[nodiscard]] static bool DisplayAvailable();
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // The drawer of the UI kinds: new kinds register here.
  UiSceneDrawer& drawer();
  // The event delivery that mouse input goes to; created on a node of its own when the scene has
  // none.
  UiInput& input();

  // Shows the frame just run now (instead of at the start of the next one) and returns its pixels.
  [[nodiscard]] Image Capture();
  // Resizes the window; the engine's screen size follows at once.
  void Resize(int width, int height);

  // Mouse input posted into the window's event queue, as the system would post it (tests and
  // demos). Positions are window points from the top-left corner (pixels, unless the screen is
  // high-density).
  void PostMouseMove(Vector2 position);
  void PostMouseButton(Vector2 position, bool down);
  // A key press posted the same way (`key` as onKey tells it).
  void PostKey(char key);
  // A finger of a touch screen at a window point; the touch input reports it from the next frame.
  enum class FingerPhase { Down, Move, Up };
  void PostFinger(std::int64_t finger, Vector2 position, FingerPhase phase);

  // Seconds the last shown frame took to draw and present (the GUI's own work, not the engine's).
  [[nodiscard]] double lastPresentSeconds() const;

 private:
  struct Impl;
  explicit PreviewWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
