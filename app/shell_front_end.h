// ShellFrontEnd: the terminal face of the launcher panels. The loading panel is one updating line
// (status, bar, percent, size of this run's download, rate, time left) fitted to the terminal's
// width; a prompt is printed with its buttons as number keys; every change is also written as a
// JSON line to a trace file for tests and tools.
//
// A host's system dialog (SystemDialogPresenting) is a prompt too, with its own buttons, answered
// through the host; so is its photo picker (PhotoPickerPresenting): the folder's first eight
// pictures and cancel, which --yes and the end of input take.
// Answers come from --answers first, then --yes, then standard input (number keys; q leaves in
// every mode, whenever standard input can be read). When standard input has ended (or is not
// there) and no answer is left, a prompt takes its last button, the cancel button: nothing ever
// waits for a keyboard that is not there. Under --yes a failed update is retried after 1, 2, 4 …
// (at most 30) seconds, and given up after `retryRounds` retries.
//
//   ShellOutcome outcome;
//   auto& ui = node.AddComponent<ShellFrontEnd>(options, screen, outcome, panels...);
#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/hotfix_update_panel.h"
#include "launch/launcher.h"
#include "launch/loading_panel.h"
#include "launch/release_update_panel.h"
#include "engine/engine.h"
#include "platform/json/json.h"
#include "terminal_screen.h"

namespace quorvel {

struct ShellFrontEndOptions {
  bool color{true};                  // ANSI colours from the rich-text colour tags
  std::deque<int> answers;           // scripted answers: button numbers, used first
  bool yesToAll{false};              // answer every prompt with its first button
  int retryRounds{5};                // --yes: failed updates retried before giving up
  double longestBackoff{30};         // seconds
  std::string tracePath;             // JSON lines of what the panels show; empty: none
  double exitAfterHandOver{-1};      // seconds to run the hot-fix application; negative: until 'q'
  bool showLog{true};                // print engine log lines above the loading line
  bool windowShowsDialogs{false};    // host dialogs are also drawn in the window (answered by mouse)
};

// What the run came to, read by main after the engine stopped.
struct ShellOutcome {
  bool started{false};   // the hot-fix application was created
  std::string failure;   // why the run ended without the application, when known
};

class ShellFrontEnd : public Component {
 public:
  ShellFrontEnd(ShellFrontEndOptions options, TerminalScreen& screen, ShellOutcome& outcome, Lancher* launcher,
                LoadingPanel* loading, HotfixUpdatePanel* content, ReleaseUpdatePanel* release);
  ~ShellFrontEnd() override;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  // Rich text for a terminal: colour tags become ANSI colours (or vanish), size tags vanish.
  static std::string RichTextToTerminal(std::string_view text, bool color);
  // The loading line's parts, fitted to `columns`: the bar shrinks first, then goes, then the
  // sizes, then rate and time left; the status text is cut last.
  struct LoadingLine {
    std::string status;
    float progress{0};
    std::string sizes;     // "1.20MB/4.00MB"; empty: none
    std::string rate;      // "1.02MB/s"
    std::string timeLeft;  // "剩余 00:03"
  };
  static std::string FitLoadingLine(const LoadingLine& line, int columns);
  // Called when the launcher has handed over (its status is Updated), before the application's own
  // first output: the loading line is drawn a last time and then left alone.
  void HandOverStarts();
  // A key typed in the preview window: read before the terminal's, with the same meaning, and Esc
  // (or q) leaves.
  void PressKey(char key) { m_windowKeys.push_back(key); }
  // One JSON line of the trace.
  void Trace(std::string_view event, JsonValue fields = JsonValue::Object());

 private:
  struct Prompt;
  enum class Input { Waiting, Key, Ended };
  void DrawLoading(bool force);
  void CheckPrompts();
  void AnswerPrompt();
  void Answer(int button, std::string_view why = {});
  std::optional<int> ReadKey();
  void Leave(int code, std::string_view reason);
  void RememberFailure(LogType type, const std::string& text);

  ShellFrontEndOptions m_options;
  TerminalScreen& m_screen;
  ShellOutcome& m_outcome;
  WeakRef<Lancher> m_launcher;
  WeakRef<LoadingPanel> m_loading;
  WeakRef<HotfixUpdatePanel> m_content;
  WeakRef<ReleaseUpdatePanel> m_release;
  std::FILE* m_trace{nullptr};
  std::vector<std::string> m_contentCaptions;  // the content prompt's own captions, from the scene

  bool m_keyboard{false};      // standard input is a terminal, in raw mode
  std::deque<char> m_windowKeys;
  bool m_inputEnded{false};    // standard input reached its end (or cannot be read)
  std::string m_lastText;
  float m_lastProgress{-1};
  int m_lastPlainStep{-1};
  std::string m_plainText;
  std::int64_t m_totalBytes{0};    // size of the confirmed content update
  std::int64_t m_resumedBytes{0};  // of it, on disk before this run
  int m_restartsAtStart{0};
  bool m_restarted{false};
  double m_rateStartedAt{-1};
  double m_rateStartBytes{0};
  std::unique_ptr<Prompt> m_prompt;
  std::string m_lastPromptKey;
  double m_answerAt{-1};       // a delayed answer (retry back-off)
  int m_failureRounds{0};
  std::string m_lastError;     // the last error logged, the cause given when the update is given up
  double m_handOverAt{-1};
  EngineLog::ListenerId m_errorListener{0};
};

}  // namespace quorvel
