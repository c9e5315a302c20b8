#include "shell_front_end.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/json.h"
#include "platform/locale_format.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
termios gSavedTerminal{};
volatile std::sig_atomic_t gInterrupted = 0;
void OnInterrupt(int) { gInterrupted = 1; }

std::string Megabytes(double bytes) { return LocaleFormat::Number(bytes / 1048576.0, 1); }

std::string MinutesSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "--:--";
  const long s = std::lround(seconds);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 60, s % 60);
  return buf;
}
}  // namespace

struct ShellFrontEnd::Prompt {
  std::string panel;
  std::string text;
  std::vector<std::string> captions;
  std::vector<UIButtonExtension*> buttons;
};

ShellFrontEnd::ShellFrontEnd(ShellFrontEndOptions options, Lancher* launcher, LoadingPanel* loading,
                             HotfixUpdatePanel* content, ReleaseUpdatePanel* release)
    : m_options(std::move(options)), m_launcher(launcher), m_loading(loading), m_content(content), m_release(release) {
  if (!m_options.tracePath.empty()) m_trace = std::fopen(m_options.tracePath.c_str(), "w");
  if (m_options.interactive && m_options.answers.empty() && !m_options.yesToAll && isatty(STDIN_FILENO)) {
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &gSavedTerminal) == 0) {
      raw = gSavedTerminal;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      m_rawTerminal = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
  }
  // Ctrl-C leaves through the frame loop, so the terminal gets its settings back.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

ShellFrontEnd::~ShellFrontEnd() {
  if (m_rawTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
  if (m_trace) std::fclose(m_trace);
}

void ShellFrontEnd::onCreate() {
  if (!m_options.showLog) return;
  m_logListener = engine().AddLogListener([this](const std::string& text, const std::string&, LogType type) {
    // A log line goes above the loading line, which is drawn again below it.
    std::string line = StringUtils::LinkText(m_lineOpen ? "\r\033[K" : "", "[", LogTypeName(type), "] ", text, "\n",
                                             m_lineOpen ? std::string_view(m_loadingLine) : std::string_view());
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  });
}

void ShellFrontEnd::onDestroy() {
  if (m_logListener) engine().RemoveLogListener(m_logListener);
  EndLine();
}

std::string ShellFrontEnd::RichTextToTerminal(std::string_view text, bool color) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    const std::size_t close = rest.find('>');
    if (rest.front() != '<' || close == std::string_view::npos) {
      out.push_back(rest.front());
      ++i;
      continue;
    }
    const std::string_view tag = rest.substr(1, close - 1);
    if (tag.starts_with("size=") || tag == "/size") {
      // dropped: a terminal has one text size
    } else if (tag.starts_with("color=#") && (tag.size() == 13 || tag.size() == 15) &&
               std::all_of(tag.begin() + 7, tag.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      if (color) {
        const int rgb = std::stoi(std::string(tag.substr(7, 6)), nullptr, 16);
        out += "\033[38;2;" + std::to_string((rgb >> 16) & 255) + ";" + std::to_string((rgb >> 8) & 255) + ";" +
               std::to_string(rgb & 255) + "m";
      }
    } else if (tag == "/color") {
      if (color) out += "\033[0m";
    } else {
      out.append(rest.substr(0, close + 1));  // not a tag of ours: shown as it is
    }
    i += close + 1;
  }
  return out;
}

void ShellFrontEnd::Trace(std::string_view event, std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  if (!m_trace) return;
  JsonValue line = JsonValue::Object();
  line.Set("t", engine().unscaledTime());
  line.Set("event", event);
  for (const auto& [key, value] : fields) line.Set(key, value);
  std::fputs((line.Dump() + "\n").c_str(), m_trace);
  std::fflush(m_trace);
}

void ShellFrontEnd::EndLine() {
  if (!m_lineOpen) return;
  std::fputs("\n", stdout);
  m_lineOpen = false;
}

void ShellFrontEnd::DrawLoading(bool force) {
  LoadingPanel* loading = m_loading.get();
  if (!loading || !loading->node().activeInHierarchy()) return;
  const std::string text = loading->text() ? loading->text()->text : std::string();
  const float progress = loading->slider() ? loading->slider()->value() : 0.0f;
  if (!force && text == m_lastText && std::fabs(progress - m_lastProgress) < 0.002f) return;
  if (text != m_lastText || std::fabs(progress - m_lastProgress) >= 0.01f || progress >= 1.0f)
    Trace("loading", {{"text", text}, {"progress", LocaleFormat::Number(progress, 3)}});
  m_lastText = text;
  m_lastProgress = progress;

  const double now = engine().unscaledTime();
  if (progress > 0 && m_progressStartedAt < 0) m_progressStartedAt = now;
  constexpr int kWidth = 24;
  const int filled = std::clamp(static_cast<int>(progress * kWidth + 0.5f), 0, kWidth);
  std::string bar;
  for (int i = 0; i < kWidth; ++i) bar += i < filled ? "█" : "░";
  // Without a terminal (a pipe, a log file) the line is written anew at each tenth instead.
  const int step = static_cast<int>(progress * 10);
  if (!m_options.terminal) {
    if (!force && text == m_plainText && step == m_lastPlainStep) return;
    m_plainText = text;
    m_lastPlainStep = step;
  }
  std::string line = (m_options.terminal ? "\r\033[K" : "") + text + " " + bar + " " +
                     std::to_string(static_cast<int>(progress * 100)) + "%";
  if (m_totalBytes > 0) {
    const double done = progress * static_cast<double>(m_totalBytes);
    const double elapsed = m_progressStartedAt >= 0 ? now - m_progressStartedAt : 0;
    const double rate = elapsed > 0.05 ? done / elapsed : 0;
    line += " " + Megabytes(done) + "/" + Megabytes(static_cast<double>(m_totalBytes)) + " MB";
    line += " " + (rate > 0 ? Megabytes(rate) : std::string("--")) + " MB/s";
    line += " 剩余 " + MinutesSeconds(rate > 0 ? (static_cast<double>(m_totalBytes) - done) / rate : -1);
  }
  if (!m_options.terminal) line += "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
  m_loadingLine = line;
  m_lineOpen = m_options.terminal;
}

void ShellFrontEnd::CheckPrompts() {
  std::unique_ptr<Prompt> prompt;
  if (HotfixUpdatePanel* content = m_content.get(); content && content->node().activeInHierarchy()) {
    auto c = content->controls();
    prompt = std::make_unique<Prompt>();
    prompt->panel = "HotfixUpdatePanel";
    prompt->text = c.text ? c.text->text : "";
    prompt->captions = {c.confirmText ? c.confirmText->text : "确定", c.cancelText ? c.cancelText->text : "取消"};
    prompt->buttons = {c.confirm, c.cancel};
    m_totalBytes = content->lastTotalBytes();
  } else if (ReleaseUpdatePanel* release = m_release.get(); release && release->node().activeInHierarchy()) {
    auto c = release->controls();
    prompt = std::make_unique<Prompt>();
    prompt->panel = "ReleaseUpdatePanel";
    prompt->text = (c.tittle ? c.tittle->text : "") + (c.content ? c.content->text : "");
    const char* updateCaption = "立即升级";
    prompt->captions = {c.updateBtn && c.updateBtn->text() ? *c.updateBtn->text() : updateCaption,
                        c.exitText ? c.exitText->text : "退出应用"};
    prompt->buttons = {c.updateBtn, c.exitBtn};
  }
  if (!prompt) {
    m_prompt.reset();
    m_lastPromptKey.clear();
    return;
  }
  std::string key = prompt->panel + prompt->text;
  for (const auto& caption : prompt->captions) key += "|" + caption;
  if (key == m_lastPromptKey) return;
  m_lastPromptKey = key;
  m_prompt = std::move(prompt);

  EndLine();
  std::printf("\n%s\n", RichTextToTerminal(m_prompt->text, m_options.color).c_str());
  std::string buttons;
  for (std::size_t i = 0; i < m_prompt->captions.size(); ++i)
    buttons += "  [" + std::to_string(i + 1) + "] " + m_prompt->captions[i];
  std::printf("%s\n", buttons.c_str());
  std::fflush(stdout);
  JsonValue captions = JsonValue::Array();
  for (const auto& caption : m_prompt->captions) captions.Append(caption);
  Trace("prompt", {{"panel", m_prompt->panel}, {"text", m_prompt->text}, {"buttons", captions.Dump()}});
}

void ShellFrontEnd::Answer(int button) {
  if (!m_prompt || button < 1 || button > static_cast<int>(m_prompt->buttons.size())) return;
  UIButtonExtension* target = m_prompt->buttons[static_cast<std::size_t>(button - 1)];
  std::printf("> %s\n", m_prompt->captions[static_cast<std::size_t>(button - 1)].c_str());
  Trace("answer", {{"panel", m_prompt->panel}, {"button", m_prompt->captions[static_cast<std::size_t>(button - 1)]}});
  m_lastPromptKey.clear();  // the same prompt shown again is printed again
  m_prompt.reset();
  if (target) target->Press();
}

std::optional<int> ShellFrontEnd::ReadKey() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return std::nullopt;
  char c = 0;
  if (::read(STDIN_FILENO, &c, 1) != 1) return std::nullopt;
  if (c == 'q' || c == 'Q') return 0;
  if (c >= '1' && c <= '9') return c - '0';
  return std::nullopt;
}

void ShellFrontEnd::onFrame() {
  if (gInterrupted) {
    EndLine();
    Trace("exit", {{"reason", "interrupted"}});
    engine().Quit(130);
    return;
  }
  CheckPrompts();
  DrawLoading(false);

  std::optional<int> key = m_options.interactive ? ReadKey() : std::nullopt;
  if (key && *key == 0) {
    EndLine();
    Trace("exit", {{"reason", "key"}});
    engine().Quit(0);
    return;
  }
  if (m_prompt) {
    if (!m_options.answers.empty()) {
      const int answer = m_options.answers.front();
      m_options.answers.pop_front();
      Answer(answer);
    } else if (m_options.yesToAll) {
      Answer(1);
    } else if (key) {
      Answer(*key);
    }
  }

  Lancher* launcher = m_launcher.get();
  if (m_handOverAt < 0 && launcher && launcher->updateStatus() == UpdateStatus::Updated) {
    m_handOverAt = engine().unscaledTime();
    DrawLoading(false);
    EndLine();
    const bool running = engine().FindNode("ClientApp") != nullptr;
    Trace("handover", {{"running", running ? "true" : "false"}});
    std::printf("%s\n", running ? "已进入应用 (q 退出)" : "启动失败：热更新程序未能加载");
    std::fflush(stdout);
    if (!running) engine().Quit(1);
  }
  if (m_handOverAt >= 0 && m_options.exitAfterHandOver >= 0 &&
      engine().unscaledTime() - m_handOverAt >= m_options.exitAfterHandOver) {
    Trace("exit", {{"reason", "timer"}});
    engine().Quit(0);
  }
}

}  // namespace quorvel
