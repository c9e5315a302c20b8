// The shell in a pseudo-terminal, as a person at a terminal meets it: the loading line never wraps
// (80 and 40 columns, and after a resize), q leaves with --yes too, and the end of input answers a
// prompt instead of waiting for ever.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/text/unicode.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A screen of `columns` that records every character that would have gone past the last column
// (a wrapped line), and the rows as last written.
class Screen {
 public:
  explicit Screen(int columns) : m_columns(columns) { m_rows.emplace_back(); }
  void Resize(int columns) { m_columns = columns; }

  void Feed(std::string_view bytes) {
    m_pending.append(bytes);
    std::size_t i = 0;
    while (i < m_pending.size()) {
      const unsigned char c = static_cast<unsigned char>(m_pending[i]);
      if (c == '\033') {
        std::size_t end = i + 1;
        if (end >= m_pending.size()) break;
        if (m_pending[end] == '[') {
          ++end;
          while (end < m_pending.size() && !(m_pending[end] >= 0x40 && m_pending[end] <= 0x7E)) ++end;
          if (end >= m_pending.size()) break;
          if (m_pending[end] == 'K') Cut();
        }
        i = end + 1;
      } else if (c == '\r') {
        m_column = 0;
        ++i;
      } else if (c == '\n') {
        m_rows.emplace_back();
        m_column = 0;
        ++i;
      } else if (c < 0x20) {
        ++i;
      } else {
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + length > m_pending.size()) break;
        const std::string ch = m_pending.substr(i, length);
        const int width = static_cast<int>(Unicode::DisplayWidth(ch));
        Cut();
        if (m_column + width > m_columns) m_wrapped.push_back(m_rows.back() + ch);
        m_rows.back() += ch;
        m_column += width;
        i += length;
      }
    }
    m_pending.erase(0, i);
  }

  const std::vector<std::string>& wrapped() const { return m_wrapped; }
  std::string Text() const {
    std::string all;
    for (const auto& row : m_rows) all += row + "\n";
    return all;
  }

 private:
  // Overwriting from the cursor: the rest of the row goes.
  void Cut() {
    std::string& row = m_rows.back();
    row = std::string(Unicode::FitToWidth(row, static_cast<std::size_t>(m_column)));
  }

  int m_columns;
  int m_column{0};
  std::vector<std::string> m_rows;
  std::vector<std::string> m_wrapped;
  std::string m_pending;
};

// The shell on the slave side of a pseudo-terminal of the given width.
class PtyShell {
 public:
  PtyShell(const std::vector<std::string>& argv, int columns) : m_screen(columns) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    m_pid = ::forkpty(&m_master, nullptr, nullptr, &size);
    if (m_pid == 0) {
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~PtyShell() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0) ::close(m_master);
  }

  void Resize(int columns) {
    Pump(0ms);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    m_screen.Resize(columns);
    ::ioctl(m_master, TIOCSWINSZ, &size);  // the child gets SIGWINCH
  }
  void Type(std::string_view keys) { (void)!::write(m_master, keys.data(), keys.size()); }

  // Reads the output for a while, or until `until` appears in it.
  bool Pump(std::chrono::milliseconds time, std::string_view until = {}) {
    const auto deadline = Clock::now() + time;
    do {
      pollfd p{m_master, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) return !until.empty() && m_output.find(until) != std::string::npos;
        m_output.append(buf, static_cast<std::size_t>(n));
        m_screen.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      }
      if (!until.empty() && m_output.find(until) != std::string::npos) return true;
    } while (Clock::now() < deadline);
    return until.empty();
  }

  // The exit code, reading the output meanwhile; -1 when the shell did not end in time.
  int Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        Pump(100ms);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      Pump(20ms);
    }
    return -1;
  }

  const Screen& screen() const { return m_screen; }
  const std::string& output() const { return m_output; }

 private:
  int m_master{-1};
  pid_t m_pid{-1};
  Screen m_screen;
  std::string m_output;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{
        QUORVEL_DEVSERVER_EXE, "--updates", std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json", "--content",
        std::string(QUORVEL_DEMO_DIR) + "/server/content", "--port", "0", "--port-file", m_work.Path("port"), "--rate",
        "1024"});
    for (int i = 0; i < 200 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(m_work.ReadFile("port").empty()) << m_server->Stderr();
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
    std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << m_work.ReadFile("port") << R"(","showLogFlag":"true"})";
  }

  // The server offers `updates` (a JSON file of update entries) from a file it reads again on change.
  void Offer(const std::string& updates) {
    std::ofstream(m_work.Path("updates.json.new")) << updates;
    fs::rename(m_work.Path("updates.json.new"), m_work.Path("updates.json"));
  }

  std::vector<std::string> Shell(std::vector<std::string> extra) const {
    std::vector<std::string> args{QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("storage"),
                                  "--no-color"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Loading lines (they alone hold a percent) that went past the last column. Log lines may
  // wrap: they are printed once, never redrawn.
  static std::string WrappedLoadingLines(const Screen& screen) {
    std::string all;
    for (const auto& line : screen.wrapped())
      if (line.find('%') != std::string::npos) all += line + "\n";
    return all;
  }

  TempFolder m_work;
  std::unique_ptr<ChildProcess> m_server;
};

TEST_F(TerminalTest, TheLoadingLineNeverWrapsAt80Or40ColumnsNorAfterAResize) {
  for (int columns : {80, 40}) {
    fs::remove_all(m_work.Path("storage"));
    PtyShell shell(Shell({"--yes", "--exit-after", "0"}), columns);
    ASSERT_TRUE(shell.Pump(30s, "正在下载文件")) << shell.output();
    shell.Pump(800ms);
    shell.Resize(columns == 80 ? 40 : 80);
    ASSERT_EQ(shell.Wait(60s), 0) << shell.screen().Text();
    EXPECT_EQ(WrappedLoadingLines(shell.screen()), "") << columns << " columns:\n" << shell.screen().Text();
    // Shrunk to half, the line drawn for 80 columns now takes two rows: it is cleared from the
    // first of them, or its start stays behind above the new line.
    if (columns == 80) EXPECT_NE(shell.output().find("\033[1A\033[J"), std::string::npos) << shell.output();
    EXPECT_NE(shell.screen().Text().find("已进入应用"), std::string::npos) << shell.screen().Text();
    EXPECT_NE(shell.screen().Text().find("100%"), std::string::npos) << shell.screen().Text();
  }
}

TEST_F(TerminalTest, QLeavesWithYesToo) {
  PtyShell shell(Shell({"--yes"}), 80);
  ASSERT_TRUE(shell.Pump(30s, "正在下载文件")) << shell.output();
  shell.Type("q");
  // Left before the application started: that is no success.
  EXPECT_EQ(shell.Wait(10s), 1) << shell.screen().Text();
}

TEST_F(TerminalTest, QLeavesTheRunningApplication) {
  PtyShell shell(Shell({"--answers", "1"}), 80);
  ASSERT_TRUE(shell.Pump(60s, "已进入应用")) << shell.screen().Text();
  shell.Type("q");
  EXPECT_EQ(shell.Wait(10s), 0) << shell.screen().Text();
}

TEST_F(TerminalTest, EndOfInputAnswersCancel) {
  PtyShell shell(Shell({}), 80);
  ASSERT_TRUE(shell.Pump(30s, "[2] 取消")) << shell.screen().Text();
  shell.Type("\x04");  // Ctrl-D
  EXPECT_EQ(shell.Wait(10s), 1) << shell.screen().Text();
  EXPECT_NE(shell.screen().Text().find("> 取消"), std::string::npos) << shell.screen().Text();
}

TEST_F(TerminalTest, AfterAFailureAndARetryTheUpdatePromptHasItsOwnCaptions) {
  // A server of its own, offering a list that is not there first.
  Offer(R"({"code":0,"data":[{"updateType":3,"launchType":0,"version":"2.2.0.1","resourceUrl":"{server}/missing/version.json"}]})");
  fs::remove(m_work.Path("port"));
  m_server = std::make_unique<ChildProcess>(std::vector<std::string>{
      QUORVEL_DEVSERVER_EXE, "--updates", m_work.Path("updates.json"), "--content",
      std::string(QUORVEL_DEMO_DIR) + "/server/content", "--port", "0", "--port-file", m_work.Path("port")});
  for (int i = 0; i < 200 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
  std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
      << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << m_work.ReadFile("port") << R"("})";

  PtyShell shell(Shell({}), 80);
  ASSERT_TRUE(shell.Pump(30s, "[1] 重试")) << shell.screen().Text();
  Offer(R"({"code":0,"data":[{"updateType":3,"launchType":0,"version":"2.2.0.1","resourceUrl":"{server}/2.2.0.1/version.json"}]})");
  shell.Pump(500ms);  // the server reads it again within a tenth of a second
  shell.Type("1");
  ASSERT_TRUE(shell.Pump(30s, "[1] 立即更新  [2] 取消")) << shell.screen().Text();
  shell.Type("1");
  ASSERT_TRUE(shell.Pump(60s, "已进入应用")) << shell.screen().Text();
  shell.Type("q");
  EXPECT_EQ(shell.Wait(10s), 0) << shell.screen().Text();
  // Each answer is echoed on a line of its own.
  const std::string screen = shell.screen().Text();
  EXPECT_NE(screen.find("\n> 重试\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n> 立即更新\n"), std::string::npos) << screen;
}

}  // namespace
}  // namespace quorvel
