/*
 * Turns immediate-mode calls into ImGui items and drawn text. BeginPass resets the groups,
 * counters and covered rectangles; a control's rectangle is then given by the caller or taken from
 * the innermost group by Place, and ToScreen moves the ImGui cursor there and converts it to
 * screen pixels. Scroll views and repeat buttons are recognised from pass to pass by their call
 * order alone, so a view or button added in front shifts the state of those after it. After
 * EndPass, Covers answers from that pass's rectangles.
 */
#include "preview/window_gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "preview/window_text.h"

namespace quorvel {

namespace {
constexpr int kDefaultFontSize = 14;  // the skin's own size when none was set
constexpr Color kFace{0.26f, 0.27f, 0.30f, 0.92f};
constexpr Color kFaceHovered{0.36f, 0.37f, 0.41f, 0.95f};
constexpr Color kFacePressed{0.16f, 0.17f, 0.19f, 0.95f};
}  // namespace

void WindowGui::BeginPass(Vector2 pointer, bool held, float screenHeight) {
  // Compares with the previous pass, so it must come before m_held is overwritten; it is true only
  // in the pass where the press starts.
  m_wentDown = held && !m_held;
  m_held = held;
  if (!held) m_activeRepeat = -1;
  m_pointer = pointer;
  m_screenHeight = screenHeight;
  // The root group stays at the bottom of the stack for the whole pass, which lets Place and Open
  // use back() unchecked. The colour is reset here too, but font sizes and m_scrolls carry over.
  m_groups.assign(1, Group{});
  m_covered.clear();
  m_scrollIndex = 0;
  m_repeatIndex = 0;
  m_id = 0;
  m_openViews = 0;
  m_color = Color{1, 1, 1, 1};
}

void WindowGui::EndPass() {
  // onGui code that left a scroll view open must not leave ImGui's window stack unbalanced.
  while (m_openViews > 0) EndScrollView();
}

bool WindowGui::Covers(Vector2 guiPoint) const {
  return std::any_of(m_covered.begin(), m_covered.end(), [&](const Rect& r) { return r.Contains(guiPoint); });
}

void WindowGui::SetFontSize(GuiStyle style, int size) {
  if (style == GuiStyle::Button) m_buttonFontSize = size;
  if (style == GuiStyle::Label) m_labelFontSize = size;
}

int WindowGui::FontSize(GuiStyle style) const {
  switch (style) {
    case GuiStyle::Button: return m_buttonFontSize;
    case GuiStyle::Label: return m_labelFontSize;
    case GuiStyle::None: break;
  }
  return 0;
}

int WindowGui::StyleSize(GuiStyle style) const {
  const int size = FontSize(style);
  return size > 0 ? size : kDefaultFontSize;
}

void WindowGui::Open(bool horizontal) {
  // This reference points into m_groups and may dangle after push_back, so the fields are copied
  // first. viewRoot is not inherited: only BeginScrollView sets it.
  const Group& parent = m_groups.back();
  Group g;
  g.horizontal = horizontal;
  g.scrollContent = parent.scrollContent;
  g.viewWidth = parent.viewWidth;
  g.x = parent.x;
  g.y = parent.y;
  m_groups.push_back(g);
}

void WindowGui::Close() {
  // A view's root group is left for EndScrollView, so a stray End inside a view cannot close the
  // view's layout.
  if (m_groups.size() < 2 || m_groups.back().viewRoot) return;  // unbalanced End: nothing to close
  const Group g = m_groups.back();
  m_groups.pop_back();
  // With the inner group popped, its final size is now placed in the parent as if it were one
  // control.
  Place(g.width, g.height);
}

Rect WindowGui::Place(float width, float height) { return m_groups.back().Place(width, height); }

Rect WindowGui::ToScreen(const Rect& rect, bool cover) {
  // Going through the cursor lets ImGui add the window's position and subtract its scroll, so the
  // same code works inside a scroll view.
  ImGui::SetCursorPos(ImVec2(rect.x, rect.y));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Rect screen{at.x, at.y, rect.width, rect.height};
  if (cover && m_openViews == 0) m_covered.push_back(screen);
  return screen;
}

void WindowGui::Space(float pixels) {
  if (m_groups.back().horizontal)
    Place(pixels, 0);
  else
    Place(0, pixels);
}

bool WindowGui::Button(std::string_view text, float width, float height) { return Button(Place(width, height), text); }

bool WindowGui::Button(const Rect& rect, std::string_view text) {
  // ImGui reads a zero size as fit to the label, so empty rectangles stop here; written this way
  // the test also rejects NaN.
  if (!(rect.width > 0) || !(rect.height > 0)) return false;
  const Rect screen = ToScreen(rect, true);
  // The buttons share one label, so the running number is what gives each its own ImGui ID.
  ImGui::PushID(m_id++);
  ImGui::PushStyleColor(ImGuiCol_Button, ToImColor(kFace * m_color));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToImColor(kFaceHovered * m_color));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToImColor(kFacePressed * m_color));
  const bool clicked = ImGui::Button("##button", ImVec2(rect.width, rect.height));
  ImGui::PopStyleColor(3);
  ImGui::PopID();
  TextStyle style;
  style.size = static_cast<float>(StyleSize(GuiStyle::Button));
  style.color = m_color;
  style.alignment = TextAlignment::MiddleCenter;
  DrawText(*ImGui::GetWindowDrawList(), m_fonts, screen, text, style);
  return clicked;
}

bool WindowGui::RepeatButton(const Rect& rect, std::string_view text, GuiStyle style) {
  // Counted even for an invisible button, so that indices depend only on the order of calls.
  const int index = m_repeatIndex++;
  const Rect screen = ToScreen(rect, true);
  // Decided here rather than by ImGui's hovering: controls drawn later over the same place (a
  // scroll view over a drag area) must not take the press away from it.
  const bool inside = screen.Contains(m_pointer);
  // The first button called under the pointer claims the press: if 0 and 2 overlap, 0 sets
  // m_activeRepeat and 2 then finds it taken. BeginPass frees it on release.
  if (m_wentDown && inside && m_activeRepeat < 0) m_activeRepeat = index;
  // Fires in each pass while held; dragging off pauses it and dragging back resumes it.
  const bool fired = m_held && m_activeRepeat == index && inside;
  if (style != GuiStyle::None && rect.width > 0 && rect.height > 0) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(ImVec2(screen.x, screen.y), ImVec2(screen.x + screen.width, screen.y + screen.height),
                       ToImColor((fired ? kFacePressed : kFace) * m_color), ImGui::GetStyle().FrameRounding);
    TextStyle look;
    look.size = static_cast<float>(StyleSize(style));
    look.color = m_color;
    look.alignment = TextAlignment::MiddleCenter;
    DrawText(list, m_fonts, screen, text, look);
  }
  return fired;
}

void WindowGui::Box(const Rect& rect) {
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  const Rect screen = ToScreen(rect, true);
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(screen.x, screen.y),
                                            ImVec2(screen.x + screen.width, screen.y + screen.height), ToImColor(m_color));
}

void WindowGui::Label(const Rect& rect, std::string_view text) {
  // Labels are not recorded as covered, so pointer input over plain text is not claimed by the
  // GUI.
  const Rect screen = ToScreen(rect, false);
  TextStyle style;
  style.size = static_cast<float>(StyleSize(GuiStyle::Label));
  style.color = m_color;
  style.wrapWidth = rect.width;
  DrawText(*ImGui::GetWindowDrawList(), m_fonts, screen, text, style);
}

void WindowGui::Label(std::string_view text) {
  TextStyle style;
  style.size = static_cast<float>(StyleSize(GuiStyle::Label));
  style.color = m_color;
  style.wrapWidth = m_groups.back().scrollContent ? m_groups.back().viewWidth : 0;
  // Measured with the same style it is drawn with, since the size has to be known before the group
  // can place it.
  const Vector2 size = MeasureText(m_fonts, text, style);
  const Rect rect = Place(size.x + 1, size.y + 1);
  const Rect screen = ToScreen(rect, false);
  if (m_groups.back().scrollContent) ImGui::Dummy(ImVec2(rect.width, rect.height));  // grows the view's content
  DrawText(*ImGui::GetWindowDrawList(), m_fonts, screen, text, style);
}

Vector2 WindowGui::BeginScrollView(Vector2 scrollPosition, float width, float height) {
  const Rect rect = Place(width, height);
  // Called for its side effects: it puts the cursor where BeginChild starts, and records the view
  // as covered while m_openViews does not yet count it.
  ToScreen(rect, true);
  const std::size_t index = m_scrollIndex++;
  if (m_scrolls.size() <= index) m_scrolls.resize(index + 1);
  ScrollState& state = m_scrolls[index];
  ImGui::PushID(m_id++);
  ImGui::BeginChild("##view", ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
  ++m_openViews;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // If the last pass set 40 and the wheel has moved the view to 90, a caller still passing 40 gets
  // 90 back. The caller must keep the returned position for its next pass.
  Vector2 wanted = scrollPosition;
  // The mouse wheel moved the view since the last pass: that position wins over the caller's.
  if (state.known && (window->Scroll.x != state.lastSet.x || window->Scroll.y != state.lastSet.y))
    wanted = Vector2{window->Scroll.x, window->Scroll.y};
  wanted.x = std::clamp(wanted.x, 0.0f, std::max(window->ScrollMax.x, 0.0f));
  // ScrollMax comes from content ImGui has already measured, so a new view starts at 0; with a
  // maximum of 300, a wanted 350 becomes 300.
  wanted.y = std::clamp(wanted.y, 0.0f, std::max(window->ScrollMax.y, 0.0f));
  // Every control inside is placed through SetCursorPos, which reads the scroll at once.
  window->Scroll = ImVec2(wanted.x, wanted.y);
  // Stored after clamping, so that the clamp itself is not taken for a wheel move in the next
  // pass.
  state.lastSet = wanted;
  state.known = true;
  Group content;
  content.scrollContent = true;
  content.viewRoot = true;
  // A visible vertical scrollbar takes its width from the labels: 300 wide with a bar of 14 wraps
  // at 286.
  content.viewWidth = width - (window->ScrollbarY ? ImGui::GetStyle().ScrollbarSize : 0.0f);
  m_groups.push_back(content);
  return wanted;
}

void WindowGui::EndScrollView() {
  if (m_openViews == 0) return;
  // Also drops groups left open inside the view. They are not placed in the parent, because
  // BeginScrollView already placed the view's full size.
  while (m_groups.size() > 1) {
    const bool root = m_groups.back().viewRoot;
    m_groups.pop_back();
    if (root) break;
  }
  // EndChild comes before PopID because the ID was pushed on the parent window's stack, which is
  // current again only after it.
  ImGui::EndChild();
  ImGui::PopID();
  --m_openViews;
}

}  // namespace quorvel
