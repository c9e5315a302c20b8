/*
 * Records what onGui code draws during one engine frame and feeds it scripted input. BeginPass
 * runs as a frame service before the drawing: it empties the last frame's commands, resets layout
 * and colour, and turns the queued presses and the pointer into this pass's input. Layout calls
 * take their rects from the innermost entry of m_groups, and the drawing calls append a Command
 * through Record. Results can therefore be read from one step until the next pass begins.
 */
#include "preview/headless_gui.h"

#include <algorithm>

namespace quorvel {

HeadlessGui::HeadlessGui(Engine& engine) : m_engine(engine) {
  // Frame services run before any hook, so each frame's onGui calls land in a fresh pass.
  m_service = m_engine.AddFrameService([this] { BeginPass(); });
  // Place and Space read m_groups.back() unchecked, so a root group must exist even before the
  // first pass.
  m_groups.push_back(Group{});
}

HeadlessGui::~HeadlessGui() {
  m_engine.RemoveFrameService(m_service);
  // Another GUI may have made itself current since; that one stays.
  if (Current() == this) SetCurrent(nullptr);
}

void HeadlessGui::PressButton(std::string text) { m_pendingPresses.push_back(std::move(text)); }

void HeadlessGui::SetPointer(Vector2 position, bool down) {
  m_pointer = position;
  m_pointerDown = down;
}

// The pointer leads into m_commands, so the next recorded command or the next pass can invalidate
// it.
const HeadlessGui::Command* HeadlessGui::Find(Command::Kind kind, std::string_view text) const {
  for (const Command& c : m_commands)
    if (c.kind == kind && c.text == text) return &c;
  return nullptr;
}

std::vector<std::string> HeadlessGui::Labels() const {
  std::vector<std::string> texts;
  for (const Command& c : m_commands)
    if (c.kind == Command::Kind::Label) texts.push_back(c.text);
  return texts;
}

void HeadlessGui::BeginPass() {
  SetCurrent(this);
  ++m_passes;
  m_commands.clear();
  m_groups.assign(1, Group{});
  // Replacing m_presses drops what the last pass left unused.
  m_presses = std::move(m_pendingPresses);
  m_pendingPresses.clear();
  m_color = Color{1, 1, 1, 1};
  // Compares with the previous pass, so it must come before m_held is updated. A pointer held over
  // two passes gives true, then false; one pressed and released between two passes is not seen.
  m_wentDown = m_pointerDown && !m_held;
  m_held = m_pointerDown;
}

void HeadlessGui::SetFontSize(GuiStyle style, int size) {
  if (style == GuiStyle::Button) m_buttonFontSize = size;
  if (style == GuiStyle::Label) m_labelFontSize = size;
}

int HeadlessGui::FontSize(GuiStyle style) const {
  switch (style) {
    case GuiStyle::Button: return m_buttonFontSize;
    case GuiStyle::Label: return m_labelFontSize;
    case GuiStyle::None: break;
  }
  return 0;
}

void HeadlessGui::Open(bool horizontal) {
  const Group& parent = m_groups.back();
  Group g;
  g.horizontal = horizontal;
  g.x = parent.x;
  g.y = parent.y;
  // `parent` refers into m_groups and may dangle after this push, so the child is filled in first.
  // The parent gets the child's size only in Close.
  m_groups.push_back(g);
}

void HeadlessGui::Close() {
  if (m_groups.size() < 2) return;  // unbalanced End: nothing to close
  const Group g = m_groups.back();
  m_groups.pop_back();
  if (g.scrollContent) return;  // the view itself was placed when it began
  Place(g.width, g.height);
}

Rect HeadlessGui::Place(float width, float height) { return m_groups.back().Place(width, height); }

// The returned reference holds until the next Record; callers use it at once to set `fired` or
// `scroll`.
HeadlessGui::Command& HeadlessGui::Record(Command::Kind kind, const Rect& rect, std::string_view text,
                                          GuiStyle style) {
  Command& c = m_commands.emplace_back();
  c.kind = kind;
  c.rect = rect;
  c.text = std::string(text);
  c.color = m_color;
  c.fontSize = FontSize(style);
  c.style = style;
  return c;
}

// Uses up one queued press, so two presses of the same text fire the first two buttons drawn with
// it.
bool HeadlessGui::TakePress(std::string_view text) {
  auto it = std::find(m_presses.begin(), m_presses.end(), text);
  if (it == m_presses.end()) return false;
  m_presses.erase(it);
  return true;
}

Vector2 HeadlessGui::PointerInGui() const {
  // Rects grow downwards, the test's pointer upwards: on a screen 720 high, y 700 becomes 20.
  return Vector2{m_pointer.x, static_cast<float>(m_engine.screenHeight()) - m_pointer.y};
}

void HeadlessGui::Space(float pixels) {
  const bool horizontal = m_groups.back().horizontal;
  const Rect rect = horizontal ? Place(pixels, 0) : Place(0, pixels);
  Record(Command::Kind::Space, rect, {}, GuiStyle::None);
}

bool HeadlessGui::Button(std::string_view text, float width, float height) {
  return Button(Place(width, height), text);
}

bool HeadlessGui::Button(const Rect& rect, std::string_view text) {
  const bool fired = TakePress(text);
  Record(Command::Kind::Button, rect, text, GuiStyle::Button).fired = fired;
  return fired;
}

bool HeadlessGui::RepeatButton(const Rect& rect, std::string_view text, GuiStyle style) {
  // Follows the held pointer alone, in every pass it stays inside; PressButton has no effect here.
  const bool fired = m_held && rect.Contains(PointerInGui());
  Record(Command::Kind::RepeatButton, rect, text, style).fired = fired;
  return fired;
}

void HeadlessGui::Label(std::string_view text) {
  // A rough line box: the headless GUI has no font, only the pixel size.
  const float size = static_cast<float>(m_labelFontSize > 0 ? m_labelFontSize : 14);
  const auto lines = static_cast<float>(1 + std::count(text.begin(), text.end(), '\n'));
  // The width counts every byte, line breaks included: "ab\ncd" at size 14 gives 35 by 36.
  Label(Place(0.5f * size * static_cast<float>(text.size()), lines * (size + 4)), text);
}

void HeadlessGui::Box(const Rect& rect) { Record(Command::Kind::Box, rect, {}, GuiStyle::None); }

void HeadlessGui::Label(const Rect& rect, std::string_view text) {
  Record(Command::Kind::Label, rect, text, GuiStyle::Label);
}

Vector2 HeadlessGui::BeginScrollView(Vector2 scrollPosition, float width, float height) {
  // Placed in the parent before the content group is pushed, so the content's size never reaches
  // the parent.
  const Rect rect = Place(width, height);
  Record(Command::Kind::BeginScrollView, rect, {}, GuiStyle::None).scroll = scrollPosition;
  Group content;
  content.scrollContent = true;
  m_groups.push_back(content);
  // No user scrolling without a window: the position comes back as it went in, unclamped.
  return scrollPosition;
}

void HeadlessGui::EndScrollView() {
  // With a row or column still open inside the view, nothing is popped or recorded.
  if (m_groups.size() < 2 || !m_groups.back().scrollContent) return;
  m_groups.pop_back();
  Record(Command::Kind::EndScrollView, Rect{}, {}, GuiStyle::None);
}

}  // namespace quorvel
