#include "console/show_log.h"

#include <algorithm>

#include "logging/log_utils.h"

namespace quorvel {

namespace {

int ScreenHeight() {
  const Engine* engine = Engine::Current();
  return engine ? engine->screenHeight() : 0;
}

Color LevelColor(LogType type) {
  switch (type) {
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception: return Color{1, 0, 0, 1};
    case LogType::Warning: return Color{1, 1, 0, 1};
    case LogType::Log: break;
  }
  return Color{0, 1, 0, 1};
}

}  // namespace

void ShowLog::Create() { cachedNode().setActive(false); }

// Whole steps of 640 pixels, so the console keeps one of three sizes; computed in float so that
// 0.9 × 70 comes out as 63. A screen under 640 pixels gets the first step, not buttons of nothing.
float ShowLog::Scale() { return std::min(static_cast<float>(std::max(1, ScreenHeight() / 640)) * 0.9f, 1.5f); }
int ShowLog::ButtonWidth() { return static_cast<int>(Scale() * 100.0f); }
int ShowLog::ButtonHeight() { return static_cast<int>(Scale() * 70.0f); }
int ShowLog::FontSize() { return static_cast<int>(Scale() * 14.0f); }

void ShowLog::onCreate() {
  filterStack = true;
  // The adapter may outlive this component; entries arriving after it went are dropped.
  WeakRef<const ShowLog> self(this);
  LogUtils::SetAddLogInConsoleDelegate([self](const ConsoleLogData& entry) {
    if (const ShowLog* console = self.get()) console->AddLog(entry);
  });
}

void ShowLog::AddLog(ConsoleLogData entry) const {
  while (logs.size() >= static_cast<std::size_t>(maxLogCount)) logs.pop_front();
  if (filterStack) {
    if (const auto lineFeed = entry.log.find('\n'); lineFeed != std::string::npos) entry.log.resize(lineFeed);
  }
  logs.push_back(std::move(entry));
}

void ShowLog::onGui() {
  ImmediateGui* gui = ImmediateGui::Current();
  if (!gui) return;
  const auto width = static_cast<float>(engine().screenWidth());
  const auto height = static_cast<float>(engine().screenHeight());
  const auto bw = static_cast<float>(ButtonWidth());
  const auto bh = static_cast<float>(ButtonHeight());
  const int fontSize = FontSize();

  gui->SetFontSize(GuiStyle::Button, fontSize);
  gui->SetFontSize(GuiStyle::Label, fontSize);

  gui->BeginHorizontal();
  gui->Space(width - bw);
  if (gui->Button(m_IsShowLog ? "HideLog" : "ShowLog", bw, bh)) m_IsShowLog = !m_IsShowLog;
  gui->EndHorizontal();
  if (!m_IsShowLog) return;

  if (gui->PointerWentDown()) oldMousePostion = gui->PointerPosition();
  const float panelHeight = height - bh - 50;
  // The panel's own backdrop: its buttons and entries sit on it, not loose over the app's texts.
  const Color ink = gui->color();
  gui->SetColor(Color{0.04f, 0.05f, 0.08f, 0.88f});
  gui->Box(Rect{0, 0, width * 0.5f, bh + panelHeight});
  gui->SetColor(ink);
  if (gui->RepeatButton(Rect{0, bh, width * 0.5f, panelHeight}, "", GuiStyle::None)) {
    const Vector2 pointer = gui->PointerPosition();
    const Vector2 delta{oldMousePostion.x - pointer.x, oldMousePostion.y - pointer.y};
    // Pointer y grows upwards, GUI y downwards.
    m_ScrollPosition.x += delta.x;
    m_ScrollPosition.y -= delta.y;
    oldMousePostion = pointer;
  }

  if (gui->Button(Rect{0, 0, bw, bh}, "Clear")) logs.clear();
  if (gui->Button(Rect{width * 0.5f - bh - 10, 0, bh, bh}, "X")) m_IsShowLog = false;

  m_ScrollPosition = gui->BeginScrollView(m_ScrollPosition, width * 0.5f, panelHeight);
  for (const ConsoleLogData& entry : logs) {
    gui->SetColor(LevelColor(entry.type));
    gui->Label(entry.log);
  }
  gui->EndScrollView();
}

}  // namespace quorvel
