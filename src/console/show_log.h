// ShowLog: the on-screen log console. It keeps the latest 200 entries of the log adapter's console
// feed and draws them, coloured by level, in a scroll panel over the left half of the screen behind
// a toggle button in the top-right corner. GameConfig creates it hidden when the log switch is on;
// hot-fix code shows it by activating its node.
//
//   if (ShowLog* console = ShowLog::Singleton()) console->Create();   // exists, hidden
//   ShowLog::Singleton()->cachedNode().setActive(true);              // drawn from the next frame
#pragma once

#include <deque>

#include "core/singleton_mono.h"
#include "logging/console_log_data.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/pointer_events.h"

namespace quorvel {

class ShowLog : public SingletonMono<ShowLog>, public IEscapeHandler {
 public:
  static constexpr int maxLogCount = 200;
  // Shared by every instance for the life of the process; oldest first.
  static inline std::deque<ConsoleLogData> logs;

  // Keep only the first line of each entry (the message without its stack trace).
  bool filterStack{true};

  // Hides the console: nothing is drawn until its node is activated again.
  void Create();

  // Sizes in screen pixels, from the current screen height.
  [[nodiscard]] static float Scale();
  [[nodiscard]] static int ButtonWidth();
  [[nodiscard]] static int ButtonHeight();
  [[nodiscard]] static int FontSize();

  // Opens or closes the panel, as its toggle does.
  void SetPanelShown(bool shown) { m_IsShowLog = shown; }
  [[nodiscard]] bool PanelShown() const { return m_IsShowLog; }

  void onCreate() override;
  void onGui() override;
  // Esc closes the open panel (the toggle stays).
  bool OnEscape() override;

 private:
  void AddLog(ConsoleLogData entry) const;

  Vector2 m_ScrollPosition;
  bool m_IsShowLog{false};
  Vector2 oldMousePostion;
};

}  // namespace quorvel
