// ShellFrontEnd: the terminal face of the launcher panels. The loading panel is one updating line
// (status, bar, percent, MB done of MB total, rate, time left); a prompt is printed with its
// buttons as number keys, answered from the keyboard or from a script of answers; every change is
// also written as a JSON line to a trace file for tests and tools.
//
//   auto& ui = node.AddComponent<ShellFrontEnd>(options, panels);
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
#include "platform/engine.h"

namespace quorvel {

struct ShellFrontEndOptions {
  bool color{true};                  // ANSI colours from the rich-text colour tags
  bool terminal{true};               // redraw the loading line in place; else a line per 10% step
  bool interactive{true};            // read answers from the keyboard
  std::deque<int> answers;           // scripted answers: button numbers, used first
  bool yesToAll{false};              // answer every prompt with its first button
  std::string tracePath;             // JSON lines of what the panels show; empty: none
  double exitAfterHandOver{-1};      // seconds to run the hot-fix application; negative: until 'q'
  bool showLog{true};                // print engine log lines above the loading line
};

class ShellFrontEnd : public Component {
 public:
  ShellFrontEnd(ShellFrontEndOptions options, Lancher* launcher, LoadingPanel* loading, HotfixUpdatePanel* content,
                ReleaseUpdatePanel* release);
  ~ShellFrontEnd() override;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  // Rich text for a terminal: colour tags become ANSI colours (or vanish), size tags vanish.
  static std::string RichTextToTerminal(std::string_view text, bool color);
  // One JSON line of the trace.
  void Trace(std::string_view event, std::initializer_list<std::pair<std::string_view, std::string>> fields);

 private:
  struct Prompt;
  void DrawLoading(bool force);
  void CheckPrompts();
  void Answer(int button);
  std::optional<int> ReadKey();
  void EndLine();

  ShellFrontEndOptions m_options;
  WeakRef<Lancher> m_launcher;
  WeakRef<LoadingPanel> m_loading;
  WeakRef<HotfixUpdatePanel> m_content;
  WeakRef<ReleaseUpdatePanel> m_release;
  std::FILE* m_trace{nullptr};

  std::string m_lastText;
  float m_lastProgress{-1};
  int m_lastPlainStep{-1};
  std::string m_plainText;
  bool m_lineOpen{false};
  double m_progressStartedAt{-1};
  std::int64_t m_totalBytes{0};  // size of the confirmed content update
  std::unique_ptr<Prompt> m_prompt;
  std::string m_lastPromptKey;
  double m_handOverAt{-1};
  bool m_rawTerminal{false};
  Engine::ListenerId m_logListener{0};
  std::string m_loadingLine;  // the loading line as last drawn, redrawn under new log lines
};

}  // namespace quorvel
