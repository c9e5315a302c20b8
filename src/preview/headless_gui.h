// HeadlessGui: an ImmediateGui without a window. Each frame of its engine it starts a new pass and
// makes itself current; it records what onGui code drew, and lets a test click buttons by their
// text and move, press and release the pointer between frames.
//
//   HeadlessGui gui(engine);
//   gui.PressButton("ShowLog");
//   engine.Step(1.0 / 60);
//   gui.Labels();   // the texts drawn by labels in that frame, in order
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/immediate_gui.h"

namespace quorvel {

class HeadlessGui final : public ImmediateGui {
 public:
  // One recorded drawing call.
  struct Command {
    enum class Kind {
      Button,           // Button, laid out or placed
      RepeatButton,     // RepeatButton
      Label,            // Label, laid out or placed
      Space,            // Space in a layout row or column
      BeginScrollView,  // BeginScrollView; `scroll` is the position passed in
      EndScrollView,    // EndScrollView
      Box,              // Box
    };
    Kind kind{Kind::Label};
    Rect rect;              // where it went; laid-out controls in a scroll view are in content pixels
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize{0};
    GuiStyle style{GuiStyle::Label};
    Vector2 scroll;
    bool fired{false};      // a button that returned true
  };

  // The engine must outlive the GUI.
  explicit HeadlessGui(Engine& engine);
  ~HeadlessGui() override;
  HeadlessGui(const HeadlessGui&) = delete;
  HeadlessGui& operator=(const HeadlessGui&) = delete;

  // ---- Test input, applied to the next pass.
  // The first button drawn with this text in the next pass returns true; unused presses lapse.
  void PressButton(std::string text);
  // The pointer in screen pixels, y growing upwards; `down` holds the primary button.
  void SetPointer(Vector2 position, bool down);
  void ReleasePointer() { SetPointer(m_pointer, false); }

  // ---- What the last pass drew.
  const std::vector<Command>& commands() const { return m_commands; }
  // The first command of that kind and text, or null.
  const Command* Find(Command::Kind kind, std::string_view text) const;
  std::vector<std::string> Labels() const;
  std::int64_t passes() const { return m_passes; }

  // ---- ImmediateGui
  void SetFontSize(GuiStyle style, int size) override;
  int FontSize(GuiStyle style) const override;
  void SetColor(Color color) override { m_color = color; }
  Color color() const override { return m_color; }
  void BeginHorizontal() override { Open(true); }
  void EndHorizontal() override { Close(); }
  void BeginVertical() override { Open(false); }
  void EndVertical() override { Close(); }
  void Space(float pixels) override;
  bool Button(std::string_view text, float width, float height) override;
  void Label(std::string_view text) override;
  Vector2 BeginScrollView(Vector2 scrollPosition, float width, float height) override;
  void EndScrollView() override;
  bool Button(const Rect& rect, std::string_view text) override;
  bool RepeatButton(const Rect& rect, std::string_view text, GuiStyle style) override;
  void Label(const Rect& rect, std::string_view text) override;
  void Box(const Rect& rect) override;
  Vector2 PointerPosition() const override { return m_pointer; }
  bool PointerWentDown() const override { return m_wentDown; }
  bool PointerHeld() const override { return m_held; }

 private:
  struct Group : GuiLayoutGroup {
    bool scrollContent{false};  // the content of a scroll view, in its own pixels
  };

  void BeginPass();
  void Open(bool horizontal);
  void Close();
  Rect Place(float width, float height);
  Command& Record(Command::Kind kind, const Rect& rect, std::string_view text, GuiStyle style);
  bool TakePress(std::string_view text);
  Vector2 PointerInGui() const;

  Engine& m_engine;
  Engine::ListenerId m_service{0};
  std::int64_t m_passes{0};
  std::vector<Command> m_commands;
  std::vector<Group> m_groups;
  std::vector<std::string> m_pendingPresses;
  std::vector<std::string> m_presses;  // usable in the current pass
  int m_buttonFontSize{0};
  int m_labelFontSize{0};
  Color m_color{1, 1, 1, 1};
  Vector2 m_pointer;
  bool m_pointerDown{false};  // as the test set it
  bool m_held{false};         // as of this pass
  bool m_wentDown{false};
};

}  // namespace quorvel
