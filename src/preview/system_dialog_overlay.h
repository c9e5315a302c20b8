// SystemDialogOverlay: a host's system dialog drawn over the scene as a modal panel: the scene
// dimmed behind it, the title, the message (wrapped) and up to three buttons in a row. While it is
// up the scene takes no pointer input; a click on a button hands its index to `answer`. What to
// draw comes from `source` each frame (nothing: no panel), so whoever answers, it goes. Esc answers
// with the last button, the dialog's cancel ("取消"), as the terminal's end of input does.
//
//   node.AddComponent<SystemDialogOverlay>([] { return Dialog(); }, [](std::size_t i) { Answer(i); });
//
// Main thread only; draws in the window's immediate-mode GUI pass.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/pointer_events.h"

namespace quorvel {

struct DialogOverlayContent {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

class SystemDialogOverlay : public Component, public IEscapeHandler {
 public:
  using Source = std::function<std::optional<DialogOverlayContent>()>;
  using Answer = std::function<void(std::size_t button)>;
  SystemDialogOverlay(Source source, Answer answer) : m_source(std::move(source)), m_answer(std::move(answer)) {}

  void onGui() override;
  bool OnEscape() override;
  [[nodiscard]] int escapeOrder() const override { return 1; }  // over the console

  // Where the panel and its buttons lie on a screen of that size (GUI pixels, y down).
  static Rect PanelRect(float screenWidth, float screenHeight);
  static std::vector<Rect> ButtonRects(float screenWidth, float screenHeight, std::size_t count);

 private:
  Source m_source;
  Answer m_answer;
};

}  // namespace quorvel
