/*
 * Each GUI pass asks m_source for a dialog, lays out the panel and draws ground, texts and buttons
 * in that order. PanelRect and ButtonRects hold the geometry apart from the drawing and keep no
 * state. The chosen index leaves through m_answer, either from a click in onGui or from OnEscape.
 * Nothing about the dialog is kept between calls, so the panel stays until m_source returns
 * nothing.
 */
#include "preview/system_dialog_overlay.h"

#include "preview/modal_panel.h"

#include <imgui.h>

#include <algorithm>

#include "preview/window_text.h"

namespace quorvel {
namespace {

constexpr float kPadding = 32;
constexpr float kTitleHeight = 48;
constexpr float kMessageHeight = 128;
constexpr float kButtonHeight = 64;
constexpr float kButtonGap = 20;
constexpr int kTitleSize = 32;
constexpr int kMessageSize = 26;
constexpr int kButtonSize = 26;
constexpr Color kMuted{0.30f, 0.32f, 0.35f, 1};

using ModalPanel::kInk;
using ModalPanel::kWhite;

}  // namespace

Rect SystemDialogOverlay::PanelRect(float screenWidth, float screenHeight) {
  // The height is the sum of the rows and gaps: 32 + 48 + 12 + 128 + 20 + 64 + 32 = 336. onGui
  // places the texts by the same terms.
  return ModalPanel::Centred(screenWidth, screenHeight, 640.0f, kPadding + kTitleHeight + 12 + kMessageHeight + 20 + kButtonHeight + kPadding);
}

std::vector<Rect> SystemDialogOverlay::ButtonRects(float screenWidth, float screenHeight, std::size_t count) {
  std::vector<Rect> rects;
  // Zero buttons must leave here: count - 1 would wrap around and the width would divide by zero.
  if (count == 0) return rects;
  const Rect panel = PanelRect(screenWidth, screenHeight);
  const float row = panel.width - 2 * kPadding;
  // On a panel 640 wide the row is 576, so three buttons get (576 - 2 * 20) / 3, about 178.7 each.
  const float width = (row - kButtonGap * static_cast<float>(count - 1)) / static_cast<float>(count);
  const float y = panel.y + panel.height - kPadding - kButtonHeight;
  for (std::size_t i = 0; i < count; ++i)
    rects.push_back(Rect{panel.x + kPadding + static_cast<float>(i) * (width + kButtonGap), y, width, kButtonHeight});
  return rects;
}

void SystemDialogOverlay::onGui() {
  ImmediateGui* gui = ImmediateGui::Current();
  if (!gui || !m_source) return;
  const std::optional<DialogOverlayContent> content = m_source();
  if (!content) return;
  const auto width = static_cast<float>(engine().screenWidth());
  const auto height = static_cast<float>(engine().screenHeight());
  const Rect panel = PanelRect(width, height);

  ModalPanel::DrawGround(*ImGui::GetWindowDrawList(), width, height, panel);

  // Colour and font sizes belong to the shared GUI, so they are saved here and put back before the
  // answer runs.
  const Color color = gui->color();
  const int labelSize = gui->FontSize(GuiStyle::Label);
  const int buttonSize = gui->FontSize(GuiStyle::Button);
  const float textWidth = panel.width - 2 * kPadding;
  gui->SetColor(kInk);
  gui->SetFontSize(GuiStyle::Label, kTitleSize);
  gui->Label(Rect{panel.x + kPadding, panel.y + kPadding, textWidth, kTitleHeight}, content->title);
  gui->SetColor(kMuted);
  gui->SetFontSize(GuiStyle::Label, kMessageSize);
  gui->Label(Rect{panel.x + kPadding, panel.y + kPadding + kTitleHeight + 12, textWidth, kMessageHeight}, content->message);

  gui->SetColor(kWhite);
  gui->SetFontSize(GuiStyle::Button, kButtonSize);
  std::optional<std::size_t> clicked;
  const std::vector<Rect> buttons = ButtonRects(width, height, content->buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Button stands before !clicked so that every button is still drawn after one reports a click;
    // the first click wins.
    if (gui->Button(buttons[i], content->buttons[i]) && !clicked) clicked = i;
  }
  // Last, so it takes none of the buttons' clicks: the whole screen is the GUI's while the panel is up.
  (void)gui->RepeatButton(Rect{0, 0, width, height}, "", GuiStyle::None);

  gui->SetColor(color);
  gui->SetFontSize(GuiStyle::Label, labelSize);
  gui->SetFontSize(GuiStyle::Button, buttonSize);
  if (clicked && m_answer) m_answer(*clicked);
}

bool SystemDialogOverlay::OnEscape() {
  if (!m_source || !m_answer) return false;
  const std::optional<DialogOverlayContent> content = m_source();
  // Without buttons there is no last index to give, and size() - 1 would wrap around.
  if (!content || content->buttons.empty()) return false;
  m_answer(content->buttons.size() - 1);
  return true;
}

}  // namespace quorvel
