// TerminalScreen: standard output as the shell's screen. One status line (the loading line) is
// redrawn in place, always cut to the terminal's width so that it never wraps; log lines and
// prompts are printed above it, and it is drawn again below them. Without a terminal (a pipe, a
// file) nothing is redrawn: status lines are printed as lines of their own.
//
//   TerminalScreen screen(isatty(STDOUT_FILENO));
//   screen.SetStatus(line);            // a line fitted to screen.columns()
//   screen.Print("[Log] ...");         // above the status line
//   screen.Freeze();                   // the status line is left alone from here on
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class TerminalScreen {
 public:
  // columns > 0 fixes the width; otherwise it is read from the terminal (and again after a resize).
  explicit TerminalScreen(bool terminal, int columns = 0);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  bool terminal() const { return m_terminal; }
  // The width of the terminal (80 when it cannot be read). A resize is noticed at the next call.
  int columns();
  // True once after the terminal was resized.
  bool TakeResized();

  // Draws the status line in place (terminal) or prints it (otherwise). A line wider than the
  // terminal is cut. Ignored once frozen.
  void SetStatus(const std::string& line);
  // Ends the status line: the next output starts on a fresh line.
  void EndStatus();
  // Prints text (ending in a line feed when it does not) above the status line.
  void Print(std::string_view text);
  // From here on the status line is neither drawn nor redrawn (the application owns the screen).
  void Freeze();
  bool frozen() const { return m_frozen; }

 private:
  bool m_terminal{false};
  int m_fixedColumns{0};
  int m_columns{80};
  bool m_lineOpen{false};
  bool m_frozen{false};
  std::string m_status;  // the status line as last drawn
  std::size_t m_statusColumns{0};  // its width in columns when drawn
};

}  // namespace quorvel
