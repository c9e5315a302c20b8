#include "terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/text/unicode.h"

namespace quorvel {

namespace {
volatile std::sig_atomic_t gResized = 1;  // read the width at the first call
void OnResize(int) { gResized = 1; }

int ReadColumns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  // COLUMNS=120 gives 120; 0, 10000 or text without a leading number falls through to 80.
  if (const char* env = std::getenv("COLUMNS")) {
    const long n = std::strtol(env, nullptr, 10);
    if (n > 0 && n < 10000) return static_cast<int>(n);
  }
  return 80;
}

void Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A status line has no line feed, so unflushed it could stay in the buffer unseen.
  std::fflush(stdout);
}
}  // namespace

TerminalScreen::TerminalScreen(bool terminal, int columns) : m_terminal(terminal), m_fixedColumns(columns) {
  if (m_terminal && m_fixedColumns <= 0) std::signal(SIGWINCH, OnResize);
}

TerminalScreen::~TerminalScreen() {
  if (m_terminal && m_fixedColumns <= 0) std::signal(SIGWINCH, SIG_DFL);
}

int TerminalScreen::columns() {
  if (m_fixedColumns > 0) return m_fixedColumns;
  // The flag stays set here so that TakeResized can still report the resize.
  if (m_terminal && gResized) m_columns = ReadColumns();
  return m_columns;
}

bool TerminalScreen::TakeResized() {
  if (!m_terminal || m_fixedColumns > 0 || !gResized) return false;
  m_columns = ReadColumns();
  gResized = 0;
  return true;
}

void TerminalScreen::SetStatus(const std::string& line) {
  if (m_frozen) return;
  if (!m_terminal) {
    Write(line + "\n");
    return;
  }
  // One column stays free: a line that fills the last column leaves some terminals at the start
  // of the next row.
  const int width = columns();
  // A terminal that shrank has wrapped the line drawn for the old width onto more rows: clear from
  // the first of them, or its start stays behind above the new line.
  std::string clear = "\r\033[K";
  if (m_lineOpen && width > 0 && m_statusColumns > static_cast<std::size_t>(width)) {
    const std::size_t rows = (m_statusColumns - 1) / static_cast<std::size_t>(width);
    clear = "\r\033[" + std::to_string(rows) + "A\033[J";
  }
  m_status = std::string(Unicode::FitToWidth(line, width > 1 ? static_cast<std::size_t>(width - 1) : 0));
  m_statusColumns = Unicode::DisplayWidth(m_status);
  Write(clear + m_status);
  m_lineOpen = true;
}

void TerminalScreen::EndStatus() {
  if (!m_lineOpen) return;
  Write("\n");
  m_lineOpen = false;
}

void TerminalScreen::Print(std::string_view text) {
  std::string out;
  if (m_lineOpen) out = "\r\033[K";
  out.append(text);
  if (out.empty() || out.back() != '\n') out.push_back('\n');
  if (m_lineOpen && !m_frozen) out += m_status;
  Write(out);
}

void TerminalScreen::Freeze() {
  // Closing the line first means later Print calls erase nothing.
  EndStatus();
  m_frozen = true;
}

}  // namespace quorvel
