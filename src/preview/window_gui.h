// WindowGui: the immediate-mode GUI of the preview window, over Dear ImGui. One pass per engine
// frame, inside a transparent window that covers the screen; layout groups are kept here (as the
// engine's GUI lays out), controls are placed with ImGui and texts drawn with the window's fonts.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/immediate_gui.h"
#include "preview/window_fonts.h"

namespace quorvel {

class WindowGui final : public ImmediateGui {
 public:
  explicit WindowGui(WindowFonts& fonts) : m_fonts(fonts) {}

  // The pointer as the window saw it for this pass, in GUI pixels (y down).
  void BeginPass(Vector2 pointer, bool held, float screenHeight);
  void EndPass();
  // True when the last pass put a control under the GUI point: pointer input there is the GUI's.
  [[nodiscard]] bool Covers(Vector2 guiPoint) const;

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
  Vector2 PointerPosition() const override { return Vector2{m_pointer.x, m_screenHeight - m_pointer.y}; }
  bool PointerWentDown() const override { return m_wentDown; }
  bool PointerHeld() const override { return m_held; }

 private:
  struct Group : GuiLayoutGroup {
    bool scrollContent{false};  // inside a scroll view, in its content pixels
    bool viewRoot{false};       // the content group a scroll view opened
    float viewWidth{0};     // a scroll view's width: its labels wrap there
  };
  struct ScrollState {
    Vector2 lastSet;
    bool known{false};
  };

  void Open(bool horizontal);
  void Close();
  Rect Place(float width, float height);
  // Screen rectangle of a rectangle in the current group's coordinates; records it as covered
  // unless inside a scroll view (the view itself is).
  Rect ToScreen(const Rect& rect, bool cover);
  int StyleSize(GuiStyle style) const;

  WindowFonts& m_fonts;
  std::vector<Group> m_groups;
  std::vector<ScrollState> m_scrolls;  // by order of the views in a pass
  std::size_t m_scrollIndex{0};
  int m_id{0};
  int m_buttonFontSize{0};
  int m_labelFontSize{0};
  Color m_color{1, 1, 1, 1};
  Vector2 m_pointer;
  float m_screenHeight{0};
  bool m_held{false};
  bool m_wentDown{false};
  // Repeat buttons: the pass-order index of the one the pointer went down on, -1 for none.
  int m_repeatIndex{0};
  int m_activeRepeat{-1};
  std::vector<Rect> m_covered;  // screen rectangles of the controls of the pass
  int m_openViews{0};
};

}  // namespace quorvel
