#include "console/show_log.h"

#include <algorithm>

#include "logging/log_utils.h"

namespace quorvel {

namespace {

// Without an engine the height is 0, and so are the scale and the sizes derived from it.
int ScreenHeight() {
  const Engine* engine = Engine::Current();
  return engine ? engine->screenHeight() : 0;
}

constexpr Color kPanelColor{0.06f, 0.07f, 0.10f, 0.92f};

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

// Whole steps of 640 pixels, so the console keeps one of two sizes; computed in float so that
// 0.9 × 70 comes out as 63. Screens under 640 pixels keep the smaller size: a scale of 0 there
// would leave a toggle nobody can see or press.
float ShowLog::Scale() { return std::min(static_cast<float>(std::max(ScreenHeight() / 640, 1)) * 0.9f, 1.5f); }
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

// Can be const, as the delegate's pointer requires, because the queue it changes is static.
void ShowLog::AddLog(ConsoleLogData entry) const {
  while (logs.size() >= static_cast<std::size_t>(maxLogCount)) logs.pop_front();
  if (filterStack) {
    // The cut is permanent: turning the filter off later does not bring back the stack traces of
    // stored entries.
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

  // The panel has its own ground, so its lines stay readable over any lesson, and a press on it
  // never reaches the lesson's buttons below.
  const float panelWidth = width * 0.5f;
  gui->SetColor(kPanelColor);
  gui->Box(Rect{0, 0, panelWidth, height - 50});
  gui->SetColor(Color{1, 1, 1, 1});

  if (gui->PointerWentDown()) oldMousePostion = gui->PointerPosition();
  const float panelHeight = height - bh - 50;
  if (gui->RepeatButton(Rect{0, bh, panelWidth, panelHeight}, "", GuiStyle::None)) {
    const Vector2 pointer = gui->PointerPosition();
    const Vector2 delta{oldMousePostion.x - pointer.x, oldMousePostion.y - pointer.y};
    // Pointer y grows upwards, GUI y downwards.
    m_ScrollPosition.x += delta.x;
    m_ScrollPosition.y -= delta.y;
    oldMousePostion = pointer;
  }

  if (gui->Button(Rect{0, 0, bw, bh}, "Clear")) logs.clear();
  if (gui->Button(Rect{panelWidth - bh - 10, 0, bh, bh}, "X")) m_IsShowLog = false;

  // Laid out below the row of the toggle, so no button covers a line.
  m_ScrollPosition = gui->BeginScrollView(m_ScrollPosition, panelWidth, panelHeight);
  for (const ConsoleLogData& entry : logs) {
    gui->SetColor(LevelColor(entry.type));
    gui->Label(entry.log);
  }
  gui->EndScrollView();
}

bool ShowLog::OnEscape() {
  if (!m_IsShowLog) return false;
  m_IsShowLog = false;
  return true;
}

}  // namespace quorvel
