// ImmediateGui: the immediate-mode GUI that components draw with from their onGui hook: layout
// rows, buttons, repeat buttons, scroll views, labels, the drawing colour and the skin's font sizes.
// Whoever drives the GUI pass (the window's renderer, or HeadlessGui in tests) makes itself current.
//
//   void onGui() override {
//     ImmediateGui* gui = ImmediateGui::Current();
//     if (!gui) return;
//     if (gui->Button(Rect{0, 0, 100, 70}, "Clear")) entries.clear();
//   }
#pragma once

#include <string_view>

#include "engine/ui/engine_ui.h"

namespace quorvel {

// A screen rectangle in GUI coordinates: pixels from the top-left corner, y growing downwards.
struct Rect {
  float x{0}, y{0}, width{0}, height{0};
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// One open row or column of a layout pass, as every implementation of the interface lays them out:
// controls go one after the other, and the group grows to hold them.
struct GuiLayoutGroup {
  bool horizontal{false};
  float x{0}, y{0};           // where the next control goes
  float width{0}, height{0};  // extent so far

  // The rectangle of the next control of this size; the cursor moves past it.
  Rect Place(float controlWidth, float controlHeight) {
    const Rect rect{x, y, controlWidth, controlHeight};
    if (horizontal) {
      x += controlWidth;
      width += controlWidth;
      height = height > controlHeight ? height : controlHeight;
    } else {
      y += controlHeight;
      height += controlHeight;
      width = width > controlWidth ? width : controlWidth;
    }
    return rect;
  }
};

// Styles of the GUI skin.
enum class GuiStyle {
  Button,  // buttons and repeat buttons
  Label,   // labels
  None,    // draws nothing: an invisible control that still takes input
};

class ImmediateGui {
 public:
  virtual ~ImmediateGui() = default;

  // The GUI of the pass under way; null when nothing drives one (onGui code then draws nothing).
  static ImmediateGui* Current() { return s_current; }
  static void SetCurrent(ImmediateGui* gui) { s_current = gui; }

  // ---- Skin and state; the colour applies to what is drawn after it is set.
  virtual void SetFontSize(GuiStyle style, int size) = 0;
  [[nodiscard]] virtual int FontSize(GuiStyle style) const = 0;  // 0: the skin's default
  virtual void SetColor(Color color) = 0;
  [[nodiscard]] virtual Color color() const = 0;

  // ---- Automatic layout: controls follow one another in the current row or column.
  virtual void BeginHorizontal() = 0;
  virtual void EndHorizontal() = 0;
  virtual void BeginVertical() = 0;
  virtual void EndVertical() = 0;
  virtual void Space(float pixels) = 0;
  // True in the pass in which the button was clicked.
  [[nodiscard]] virtual bool Button(std::string_view text, float width, float height) = 0;
  virtual void Label(std::string_view text) = 0;
  // Returns the scroll position to keep for the next pass (the user may have scrolled).
  [[nodiscard]] virtual Vector2 BeginScrollView(Vector2 scrollPosition, float width, float height) = 0;
  virtual void EndScrollView() = 0;

  // ---- Placed controls.
  [[nodiscard]] virtual bool Button(const Rect& rect, std::string_view text) = 0;
  // True in every pass while the pointer holds the button down.
  [[nodiscard]] virtual bool RepeatButton(const Rect& rect, std::string_view text, GuiStyle style) = 0;
  virtual void Label(const Rect& rect, std::string_view text) = 0;
  // A filled panel in the current colour; pointer input over it belongs to the GUI, not to the
  // scene below.
  virtual void Box(const Rect& rect) = 0;

  // ---- The primary pointer, in screen pixels with y growing upwards (as pointer input reports it).
  [[nodiscard]] virtual Vector2 PointerPosition() const = 0;
  [[nodiscard]] virtual bool PointerWentDown() const = 0;  // pressed in this frame
  [[nodiscard]] virtual bool PointerHeld() const = 0;

 private:
  static inline ImmediateGui* s_current{nullptr};
};

}  // namespace quorvel
