/*
 * Runs the shell from a per-frame callback: it finds the prompt now showing, draws the loading
 * line when there is none, takes at most one key, answers the prompt, and hands the screen over
 * once the launcher reports Updated. CheckPrompts has to come before the answering steps, which
 * work on the m_prompt it builds. It also stores the byte counts that DrawLoading needs later, and
 * Answer resets the rate figures when an update is accepted. Causes picked up from the log go into
 * the ShellOutcome that main reads after the run.
 */
#include "shell_front_end.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/show_log.h"
#include "content/download_manager.h"
#include "hotfix/client_app.h"
#include "native/media_library.h"
#include "native/system_dialog.h"
#include "platform/text/locale_format.h"
#include "platform/text/unicode.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
// Globals, because a signal handler and an atexit function are given no object to work on. The
// saved settings are written back only while gRawTerminal is set.
termios gSavedTerminal{};
volatile std::sig_atomic_t gRawTerminal = 0;
volatile std::sig_atomic_t gInterrupted = 0;
// Only sets a flag, as little else is allowed inside a signal handler; onFrame sees it and leaves
// in the normal way.
void OnInterrupt(int) { gInterrupted = 1; }
// The terminal gets its settings back however the process ends normally.
void RestoreTerminal() {
  if (gRawTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
  // Cleared so that a second call, from atexit after the destructor, changes nothing.
  gRawTerminal = 0;
}

// Minutes are not split into hours: 75.4 gives 01:15 and 3600 gives 60:00. A negative value gives
// --:--, which DrawLoading uses by passing -1 while the rate is unknown.
std::string MinutesSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds > 359999) return "--:--";
  const long s = std::lround(seconds);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 60, s % 60);
  return buf;
}

// Counts terminal columns, not bytes: a Chinese character takes three bytes in UTF-8 but two
// columns.
std::size_t Width(std::string_view text) { return Unicode::DisplayWidth(text); }
}  // namespace

// One question in a common shape, whichever panel or host dialog asks it. captions and buttons run
// in parallel, so index i belongs to number key i + 1. The last index is the one AnswerPrompt
// picks when input has ended. Host dialogs and the picker have null buttons and are answered by
// index instead.
struct ShellFrontEnd::Prompt {
  std::string panel;
  std::string text;
  std::vector<std::string> captions;
  std::vector<UIButtonExtension*> buttons;
  bool failure{false};  // the failed-update prompt, whose first button retries
  bool systemDialog{false};  // a host's dialog (SystemDialogPresenting), answered through the host
  std::vector<std::size_t> pickerEntries;  // a photo picker's prompt: the entry of each picture button
  bool photoPicker{false};
};

// Switches the keyboard to single keys, notes the update panel's first captions and installs the
// signal handlers. The screen and the outcome belong to the caller, which still uses both after
// the engine is gone.
ShellFrontEnd::ShellFrontEnd(ShellFrontEndOptions options, TerminalScreen& screen, ShellOutcome& outcome,
                             Lancher* launcher, LoadingPanel* loading, HotfixUpdatePanel* content,
                             ReleaseUpdatePanel* release)
    : m_options(std::move(options)), m_screen(screen), m_outcome(outcome), m_launcher(launcher), m_loading(loading),
      m_content(content), m_release(release) {
  // If the file cannot be opened m_trace stays null, and Trace then writes nothing while the run
  // goes on.
  if (!m_options.tracePath.empty()) m_trace = std::fopen(m_options.tracePath.c_str(), "w");
  // Keys are read whenever standard input is a terminal, with --yes and --answers too: q leaves.
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &gSavedTerminal) == 0) {
    termios raw = gSavedTerminal;
    // Without ICANON a key arrives at once instead of after Enter, and without ECHO it is not
    // printed into the status line. ISIG is left alone, so Ctrl-C still raises SIGINT.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // A read returns as soon as one byte is there; ReadKey polls first, so the frame does not wait
    // for it.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
      // Set only after the change succeeded, so RestoreTerminal does not write back settings that
      // were not replaced.
      gRawTerminal = 1;
      m_keyboard = true;
      std::atexit(RestoreTerminal);
    }
  }
  if (HotfixUpdatePanel* panel = m_content.get()) {
    auto c = panel->controls();
    // Taken at construction because a failure later puts its own captions on the panel;
    // CheckPrompts shows these for the ordinary update prompt.
    m_contentCaptions = {c.confirmText ? c.confirmText->text : "确定", c.cancelText ? c.cancelText->text : "取消"};
  }
  // Ctrl-C leaves through the frame loop, so the terminal gets its settings back.
  std::signal(SIGINT, OnInterrupt);
  // SIGTERM takes the same way out as Ctrl-C and so also ends with code 130.
  std::signal(SIGTERM, OnInterrupt);
}

ShellFrontEnd::~ShellFrontEnd() {
  RestoreTerminal();
  if (m_trace) std::fclose(m_trace);
}

void ShellFrontEnd::onCreate() {
  m_errorListener = engine().log().AddListener(
      [this](const std::string& text, const std::string&, LogType type) { RememberFailure(type, text); });
}

// The listener's lambda holds this, so it must be removed before the object goes, or a later log
// line would call into a dead object. Zero stands for no listener, which makes a second call
// harmless to the log.
void ShellFrontEnd::onDestroy() {
  if (m_errorListener) engine().log().RemoveListener(m_errorListener);
  m_errorListener = 0;
  m_screen.EndStatus();
}

// Keeps just the latest cause, each one replacing the last. Answer, AnswerPrompt and onFrame add
// it to the failure message. Warnings and other information lines leave it as it was.
void ShellFrontEnd::RememberFailure(LogType type, const std::string& text) {
  // The download log reports a failed file at information level, with its URL.
  if (type == LogType::Log && text.starts_with("LogDownloadFail: ")) {
    // 17 is the length of the prefix tested above.
    m_lastError = "cannot download " + text.substr(17);
    return;
  }
  if (type != LogType::Error && type != LogType::Exception) return;
  // The cause without its level prefix and time: "E/[ClientLog]:<time>:<cause>".
  std::string_view cause(text);
  if (const std::size_t tag = cause.find("[ClientLog]:"); tag != std::string_view::npos) {
    // 12 is the length of the tag. The loop then drops three colons and what precedes them:
    // "9:05:07 AM:disk full" becomes "disk full". With fewer colons it stops and keeps what is
    // left.
    cause.remove_prefix(tag + 12);
    // The time holds ':' itself; the cause starts after the last ':' of "h:mm:ss AM:".
    for (int colons = 0; colons < 3 && !cause.empty(); ++colons) {
      const std::size_t next = cause.find(':');
      if (next == std::string_view::npos) break;
      cause.remove_prefix(next + 1);
    }
  }
  // The cause is cut at its first line break because it ends up inside a one-line message; without
  // a break, find gives npos and the whole text is taken.
  m_lastError = std::string(cause.substr(0, cause.find('\n')));
}

// Goes through the text once. A '<' with a '>' somewhere after it is read as a tag, and everything
// else is copied byte by byte, which leaves multi-byte characters intact. With color off the color
// tags disappear, so DrawLoading gets text without escape codes that would upset its width count.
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
        // Only the first six digits count, so color=#FF8000FF gives 255, 128, 0 and the last two
        // are ignored. The digits were checked above, so stoi cannot throw here.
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

// Writes one JSON object per line. Callers need not check whether tracing is on, and fields that
// are not an object are left out.
void ShellFrontEnd::Trace(std::string_view event, JsonValue fields) {
  if (!m_trace) return;
  JsonValue line = JsonValue::Object();
  line.Set("t", engine().unscaledTime());
  line.Set("event", event);
  if (fields.isObject())
    for (const auto& [key, value] : fields.members()) line.Set(key, value);
  std::fputs((line.Dump() + "\n").c_str(), m_trace);
  // Flushed line by line, so the events so far are in the file even if the process ends abruptly.
  std::fflush(m_trace);
}

// Tries forms from fullest to shortest and returns the first that fits: a bar shrinking from 24 to
// 6 marks, no bar, no sizes with the status cut, no rate either, and at last the percentage alone.
std::string ShellFrontEnd::FitLoadingLine(const LoadingLine& line, int columns) {
  // One column stays free, since filling the last one can make a terminal wrap: 80 columns leave
  // room for 79.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  // The cast cuts the fraction off, so 0.999 shows as 99%, not 100%.
  const std::string percent = std::to_string(static_cast<int>(std::clamp(line.progress, 0.0f, 1.0f) * 100)) + "%";
  // Everything after the status text.
  auto tail = [&](int barWidth, bool sizes, bool rate) {
    std::string out;
    if (barWidth > 0) {
      // Rounds to the nearest mark: 0.4 of 24 is 9.6, which fills 10. The clamp keeps both string
      // lengths from going negative if progress is outside 0 to 1.
      const int filled = std::clamp(static_cast<int>(line.progress * static_cast<float>(barWidth) + 0.5f), 0, barWidth);
      // '#' and '-' are one column in every terminal and locale, unlike the block characters.
      out += " [" + std::string(static_cast<std::size_t>(filled), '#') +
             std::string(static_cast<std::size_t>(barWidth - filled), '-') + "]";
    }
    out += " " + percent;
    if (sizes && !line.sizes.empty()) out += " " + line.sizes;
    // Time left is derived from the rate, so the two are shown or dropped together.
    if (rate && !line.rate.empty()) out += " " + line.rate + " " + line.timeLeft;
    return out;
  };
  const std::size_t statusWidth = Width(line.status);
  // The bar costs its marks plus three columns. With room for 79, a status of 20 and 40 for the
  // other parts, 19 are left and a bar of 16 is the first to fit.
  for (int bar = 24; bar >= 6; --bar)
    if (std::string rest = tail(bar, true, true); statusWidth + Width(rest) <= room) return line.status + rest;
  if (std::string rest = tail(0, true, true); statusWidth + Width(rest) <= room) return line.status + rest;
  // Then the status text is cut (down to a few words) before the rate and time left go.
  constexpr std::size_t kShortestStatus = 8;
  for (bool rate : {true, false}) {
    const std::string rest = tail(0, false, rate);
    const std::size_t restWidth = Width(rest);
    // With the rate, the status must keep 8 columns, or its full width if shorter. With room 30
    // and a rest of 25 only 5 remain, so a longer status sends the loop on to the form without the
    // rate, where any remainder will do.
    if (restWidth <= room && (room - restWidth >= std::min(kShortestStatus, statusWidth) || !rate))
      return std::string(Unicode::FitToWidth(line.status, room - restWidth)) + rest;
  }
  // Reached when the percentage with its leading space is already wider than the room.
  return std::string(Unicode::FitToWidth(percent, room));
}

// Reads the panel, returns early if too little has changed, and otherwise works out the download
// figures and sets the status line. force draws regardless of change; HandOverStarts uses it for
// the last state before the screen is frozen.
void ShellFrontEnd::DrawLoading(bool force) {
  LoadingPanel* loading = m_loading.get();
  if (!loading || !loading->node().activeInHierarchy()) return;
  const std::string text = loading->text() ? loading->text()->text : std::string();
  const float progress = loading->slider() ? loading->slider()->value() : 0.0f;
  if (m_screen.TakeResized()) force = true;
  // Progress is compared with the last value that passed this test, so steps too small to show add
  // up until they do.
  if (!force && text == m_lastText && std::fabs(progress - m_lastProgress) < 0.002f) return;
  if (text != m_lastText || std::fabs(progress - m_lastProgress) >= 0.01f || progress >= 1.0f) {
    JsonValue fields = JsonValue::Object();
    fields.Set("text", text);
    fields.Set("progress", std::round(static_cast<double>(progress) * 1000.0) / 1000.0);
    Trace("loading", std::move(fields));
  }
  m_lastText = text;
  m_lastProgress = progress;

  LoadingLine line;
  line.status = RichTextToTerminal(text, false);
  line.progress = progress;
  // Filled by CheckPrompts while the content panel is up. Until then it is zero and the line has
  // no sizes, rate or time left.
  if (m_totalBytes > 0) {
    const double now = engine().unscaledTime();
    if (DownLoadManager* downloads = DownLoadManager::Singleton();
        downloads && !m_restarted && downloads->restartCount() != m_restartsAtStart) {
      // The server ignored the resume: the bytes on disk were dropped and the file starts from 0.
      m_restarted = true;
      m_resumedBytes = 0;
      // Measuring starts over, because the bytes counted before the restart are gone.
      m_rateStartedAt = -1;
    }
    if (m_restarted) line.status += "（服务器未续传，已从头下载）";
    // Sizes, rate and time left count this run's bytes only, not what an earlier run left on disk.
    const double toFetch = static_cast<double>(m_totalBytes - m_resumedBytes);
    // With 100 MB in all and 40 MB on disk, progress 0.55 means 55 - 40 = 15 of 60 MB. The clamp
    // gives 0 while progress is still below the part already on disk.
    const double done = std::clamp(progress * static_cast<double>(m_totalBytes) - static_cast<double>(m_resumedBytes), 0.0, toFetch);
    // The clock starts with this run's first bytes, so time spent connecting does not lower the
    // rate.
    if (m_rateStartedAt < 0 && done > 0) {
      m_rateStartedAt = now;
      m_rateStartBytes = done;
    }
    const double elapsed = m_rateStartedAt >= 0 ? now - m_rateStartedAt : 0;
    // Over a very short span the figure would jump wildly, so it stays 0, shown as "--", for the
    // first 0.2 seconds. This also rules out a division by zero.
    const double rate = elapsed > 0.2 ? (done - m_rateStartBytes) / elapsed : 0;
    line.sizes = HotfixUpdatePanel::SizeText(static_cast<std::int64_t>(done)) + "/" +
                 HotfixUpdatePanel::SizeText(static_cast<std::int64_t>(toFetch));
    line.rate = (rate > 0 ? HotfixUpdatePanel::SizeText(static_cast<std::int64_t>(rate)) : std::string("--")) + "/s";
    line.timeLeft = "剩余 " + MinutesSeconds(rate > 0 ? (toFetch - done) / rate : -1);
  }
  if (!m_screen.terminal()) {
    // Without a terminal the line is written anew at each tenth instead.
    const int step = static_cast<int>(progress * 10);
    // 0.31 and 0.39 both give step 3 and so make one line, not two.
    if (!force && text == m_plainText && step == m_lastPlainStep) return;
    m_plainText = text;
    m_lastPlainStep = step;
    // A width of about a million columns lets the fullest form fit, so nothing is shortened.
    m_screen.SetStatus(FitLoadingLine(line, 1 << 20));
    return;
  }
  m_screen.SetStatus(FitLoadingLine(line, m_screen.columns()));
}

// Builds the prompt afresh each frame, looking at the content panel, the release panel, the host
// dialog and the picker in that order, so the first one showing wins. It replaces m_prompt and is
// printed only if its key differs from the last one.
void ShellFrontEnd::CheckPrompts() {
  std::unique_ptr<Prompt> prompt;
  if (HotfixUpdatePanel* content = m_content.get(); content && content->node().activeInHierarchy()) {
    auto c = content->controls();
    prompt = std::make_unique<Prompt>();
    prompt->panel = "HotfixUpdatePanel";
    prompt->text = c.text ? c.text->text : "";
    prompt->failure = content->showsFailure();
    // The failure prompt's captions stay on the panel after a retry; the update prompt shows its own.
    if (prompt->failure)
      prompt->captions = {c.confirmText ? c.confirmText->text : "重试", c.cancelText ? c.cancelText->text : "取消"};
    else
      prompt->captions = m_contentCaptions;
    prompt->buttons = {c.confirm, c.cancel};
    // Kept for DrawLoading, which shows the download when this prompt is no longer up.
    m_totalBytes = content->lastTotalBytes();
    m_resumedBytes = content->lastBytesOnDisk();
  } else if (ReleaseUpdatePanel* release = m_release.get(); release && release->node().activeInHierarchy()) {
    auto c = release->controls();
    prompt = std::make_unique<Prompt>();
    prompt->panel = "ReleaseUpdatePanel";
    prompt->text = (c.tittle ? c.tittle->text : "") + (c.content ? c.content->text : "");
    const char* updateCaption = "立即升级";
    prompt->captions = {c.updateBtn && c.updateBtn->text() ? *c.updateBtn->text() : updateCaption,
                        c.exitText ? c.exitText->text : "退出应用"};
    prompt->buttons = {c.updateBtn, c.exitBtn};
  } else if (const PresentedDialog* dialog = SystemDialogPresenting::Current()) {
    prompt = std::make_unique<Prompt>();
    prompt->panel = "SystemDialog";
    prompt->text = dialog->title + "\n" + dialog->message;
    prompt->captions = dialog->buttons;
    // Null buttons keep the two lists the same length, which Answer's range check relies on.
    prompt->buttons.assign(dialog->buttons.size(), nullptr);
    prompt->systemDialog = true;
  } else if (const PresentedPicker* picker = PhotoPickerPresenting::Current()) {
    // The folder's first eight pictures, then cancel: a number key each.
    prompt = std::make_unique<Prompt>();
    prompt->panel = "PhotoPicker";
    prompt->text = "选择照片：" + picker->folder + (picker->error.empty() ? "" : "（" + picker->error + "）");
    // Folders are skipped, so keys and entries can differ: after two folders, key 1 stands for
    // entry 2, and pickerEntries keeps that mapping. Eight pictures leave the ninth key for
    // cancel, as ReadKey knows only 1 to 9.
    for (std::size_t i = 0; i < picker->entries.size() && prompt->pickerEntries.size() < 8; ++i) {
      if (picker->entries[i].folder) continue;
      prompt->captions.push_back(picker->entries[i].name);
      prompt->pickerEntries.push_back(i);
    }
    prompt->captions.push_back("取消");
    prompt->buttons.assign(prompt->captions.size(), nullptr);
    prompt->photoPicker = true;
  }
  if (!prompt) {
    m_prompt.reset();
    // Forgetting the key lets the same question be printed again if it comes back later.
    m_lastPromptKey.clear();
    m_answerAt = -1;
    return;
  }
  std::string key = prompt->panel + prompt->text;
  for (const auto& caption : prompt->captions) key += "|" + caption;
  // Returning here keeps the existing m_prompt and m_answerAt; resetting them each frame would
  // make a retry's waiting time start over without end.
  if (key == m_lastPromptKey) return;
  m_lastPromptKey = key;
  m_prompt = std::move(prompt);
  m_answerAt = -1;

  m_screen.EndStatus();
  std::string buttons;
  for (std::size_t i = 0; i < m_prompt->captions.size(); ++i)
    buttons += "  [" + std::to_string(i + 1) + "] " + m_prompt->captions[i];
  m_screen.Print(StringUtils::LinkText("\n", RichTextToTerminal(m_prompt->text, m_options.color), "\n", buttons));
  JsonValue captions = JsonValue::Array();
  for (const auto& caption : m_prompt->captions) captions.Append(caption);
  JsonValue fields = JsonValue::Object();
  fields.Set("panel", m_prompt->panel);
  fields.Set("text", m_prompt->text);
  fields.Set("buttons", std::move(captions));
  Trace(m_prompt->systemDialog ? "dialog" : m_prompt->photoPicker ? "picker" : "prompt", std::move(fields));
}

// button counts from 1, as printed. A number outside the prompt is ignored, so key 7 does nothing
// on a prompt with two buttons. The press comes last, after the prompt state is cleared, since it
// runs the panel's own code.
void ShellFrontEnd::Answer(int button, std::string_view why) {
  if (!m_prompt || button < 1 || button > static_cast<int>(m_prompt->buttons.size())) return;
  const std::size_t index = static_cast<std::size_t>(button - 1);
  UIButtonExtension* target = m_prompt->buttons[index];
  m_screen.Print(StringUtils::LinkText("> ", m_prompt->captions[index], why));
  JsonValue fields = JsonValue::Object();
  fields.Set("panel", m_prompt->panel);
  fields.Set("button", m_prompt->captions[index]);
  fields.Set("number", button);
  // Copied out now because m_prompt is gone by the time the answer is delivered.
  const bool systemDialog = m_prompt->systemDialog;
  const bool photoPicker = m_prompt->photoPicker;
  const std::optional<std::size_t> pickerEntry =
      index < m_prompt->pickerEntries.size() ? std::optional<std::size_t>(m_prompt->pickerEntries[index]) : std::nullopt;
  Trace(systemDialog ? "dialog_answer" : photoPicker ? "picker_answer" : "answer", std::move(fields));
  // The update was accepted: the restart count is noted so DrawLoading can tell a restart in this
  // download from earlier ones, and the rate begins anew.
  if (m_prompt->panel == "HotfixUpdatePanel" && !m_prompt->failure && button == 1 && m_content.get()) {
    m_restartsAtStart = DownLoadManager::Singleton() ? DownLoadManager::Singleton()->restartCount() : 0;
    m_restarted = false;
    m_rateStartedAt = -1;
  }
  // What a run that ends here without the application says on stderr: the student's own choice.
  if (button != 1 && !m_outcome.started) {
    const std::string& caption = m_prompt->captions[index];
    if (m_prompt->panel == "HotfixUpdatePanel" && !m_prompt->failure)
      m_outcome.failure = StringUtils::LinkText("the content update was declined (", caption, "), so the application did not start");
    else if (m_prompt->panel == "HotfixUpdatePanel")
      m_outcome.failure = StringUtils::LinkText("the content update failed and was not retried (", caption, ")",
                                                m_lastError.empty() ? "" : ": ", m_lastError);
    else if (m_prompt->panel == "ReleaseUpdatePanel")
      m_outcome.failure = StringUtils::LinkText("the release update was declined (", caption, ")");
  }
  m_lastPromptKey.clear();  // the same prompt shown again is printed again
  m_prompt.reset();
  m_answerAt = -1;
  if (systemDialog) {
    SystemDialogPresenting::Answer(index);
  } else if (photoPicker) {
    // An index past the pictures has no entry, and that is the cancel caption.
    if (pickerEntry)
      PhotoPickerPresenting::PickEntry(*pickerEntry);
    else
      PhotoPickerPresenting::Cancel();
  } else if (target) {
    target->Press();
  }
}

// Needs a current prompt. Scripted answers go first, one per prompt, then the yes option, then the
// last button if input has ended. If none applies the prompt simply stays up until a later frame.
void ShellFrontEnd::AnswerPrompt() {
  if (!m_options.answers.empty()) {
    const int answer = m_options.answers.front();
    m_options.answers.pop_front();
    Answer(answer);
    return;
  }
  if (m_options.yesToAll && m_prompt->photoPicker) {
    // Nothing of the user's is taken without them: --yes cancels a pick.
    if (!m_options.windowShowsDialogs) Answer(static_cast<int>(m_prompt->buttons.size()));
    return;
  }
  if (m_options.yesToAll) {
    if (!m_prompt->failure) {
      Answer(1);
      return;
    }
    // A retry at full speed would hammer a server that is down: back off, and give up in the end.
    const double now = engine().unscaledTime();
    // Negative means no retry is scheduled yet for this failure; Answer sets it back to -1 after
    // each retry.
    if (m_answerAt < 0) {
      if (m_failureRounds >= m_options.retryRounds) {
        m_outcome.failure = StringUtils::LinkText("the content update failed ", m_failureRounds + 1, " times, giving up",
                                                  m_lastError.empty() ? "" : ": ", m_lastError);
        Leave(1, "gave up");
        return;
      }
      // The wait doubles: with three rounds allowed it is 1, 2 and 4 seconds, as far as
      // longestBackoff permits, and the fourth failure gives up and reports 4 times.
      const double wait = std::min(m_options.longestBackoff, std::pow(2.0, m_failureRounds));
      ++m_failureRounds;
      m_answerAt = now + wait;
      m_screen.Print(StringUtils::LinkText("更新失败，", LocaleFormat::Number(wait, 0), " 秒后重试（第 ", m_failureRounds, "/",
                                           m_options.retryRounds, " 次）"));
    }
    // Checked anew each frame, so the engine keeps running during the wait.
    if (now >= m_answerAt) Answer(1);
    return;
  }
  // A host dialog the window also shows waits there for the mouse.
  if (m_inputEnded && !((m_prompt->systemDialog || m_prompt->photoPicker) && m_options.windowShowsDialogs))
    Answer(static_cast<int>(m_prompt->buttons.size()), "（输入已结束）");
}

// Gives 0 for leaving, 1 to 9 for a choice, and nullopt for no key or one without meaning. Window
// keys come first and still work after standard input has ended.
std::optional<int> ShellFrontEnd::ReadKey() {
  while (!m_windowKeys.empty()) {
    const char c = m_windowKeys.front();
    m_windowKeys.pop_front();
    // Escape leaves only from the window; on a terminal, arrow keys send sequences that begin with
    // the same byte.
    if (c == 'q' || c == 'Q' || c == '\x1b') return 0;
    if (c >= '1' && c <= '9') return c - '0';
  }
  if (m_inputEnded) return std::nullopt;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // A timeout of 0 makes poll return at once, so the frame is not held up.
  const int ready = ::poll(&p, 1, 0);
  if (ready < 0 || (ready > 0 && (p.revents & (POLLNVAL | POLLERR)))) {
    m_inputEnded = true;  // no standard input at all
    return std::nullopt;
  }
  // A hang-up goes on to read, which still delivers bytes left in a pipe before it reports the
  // end.
  if (ready == 0 || !(p.revents & (POLLIN | POLLHUP))) return std::nullopt;
  char c = 0;
  const ssize_t n = ::read(STDIN_FILENO, &c, 1);
  // End of input: end of file, or Ctrl-D at the keyboard (raw mode gives it as a byte).
  if (n <= 0 || c == 4) {
    // Ended input does not leave the shell by itself; it lets AnswerPrompt choose the last button.
    m_inputEnded = true;
    return std::nullopt;
  }
  if (c == 'q' || c == 'Q') return 0;
  if (c >= '1' && c <= '9') return c - '0';
  return std::nullopt;
}

// Traces the console lines, if there are any, and then the exit, and asks the engine to quit. The
// reason goes only to the trace; what main prints is m_outcome.failure, so callers set that
// beforehand.
void ShellFrontEnd::Leave(int code, std::string_view reason) {
  m_screen.EndStatus();
  JsonValue fields = JsonValue::Object();
  fields.Set("reason", reason);
  fields.Set("code", code);
  // What the log console held at the end, for whoever compares it with the run's own lines.
  if (!ShowLog::logs.empty()) {
    JsonValue lines = JsonValue::Array();
    for (const ConsoleLogData& entry : ShowLog::logs) {
      JsonValue line = JsonValue::Object();
      line.Set("level", LogTypeName(entry.type));
      line.Set("text", entry.log);
      lines.Append(std::move(line));
    }
    JsonValue console = JsonValue::Object();
    console.Set("lines", std::move(lines));
    Trace("console", std::move(console));
  }
  Trace("exit", std::move(fields));
  engine().Quit(code);
}

void ShellFrontEnd::HandOverStarts() {
  // Both main's log listener and onFrame call this, whichever comes first; the other call then
  // changes nothing.
  if (m_screen.frozen()) return;
  if (!m_prompt) DrawLoading(true);
  m_screen.Freeze();
}

// The order matters: an interrupt comes before everything, and the leave key is handled before
// prompts, so it works with scripted answers and the yes option too.
void ShellFrontEnd::onFrame() {
  if (gInterrupted) {
    // 130 is the usual shell code for a process ended by Ctrl-C: 128 plus signal number 2.
    Leave(130, "interrupted");
    return;
  }
  CheckPrompts();
  // While a prompt is up the loading line stays away, so the answer starts on its own line.
  if (!m_prompt && m_handOverAt < 0) DrawLoading(false);

  const std::optional<int> key = ReadKey();
  if (key && *key == 0) {
    // A reason already recorded, such as a declined update, is more exact and is kept.
    if (!m_outcome.started && m_outcome.failure.empty()) m_outcome.failure = "left with q before the application started";
    Leave(m_outcome.started ? 0 : 1, "key");
    return;
  }
  if (m_prompt) {
    // A typed number counts only when no scripted answers remain and the yes option is off.
    if (key && m_options.answers.empty() && !m_options.yesToAll)
      Answer(*key);
    else
      AnswerPrompt();
  }

  Lancher* launcher = m_launcher.get();
  // m_handOverAt is negative until the hand-over, so this block runs once.
  if (m_handOverAt < 0 && launcher && launcher->updateStatus() == UpdateStatus::Updated) {
    m_handOverAt = engine().unscaledTime();
    // The application owns the screen from here: its log lines are not followed by the loading line.
    HandOverStarts();
    SceneNode* node = engine().FindNode("ClientApp");
    ClientApp* app = node ? node->GetComponent<ClientApp>() : nullptr;
    // Started means the ClientApp node exists, has its component and holds a hot-fix class; main
    // turns a false value into a failed exit.
    m_outcome.started = app && app->HotFixClass();
    JsonValue fields = JsonValue::Object();
    fields.Set("running", m_outcome.started);
    Trace("handover", std::move(fields));
    m_screen.Print(m_outcome.started ? "已进入应用 (q 退出)" : "启动失败：热更新程序未能加载");
    if (!m_outcome.started) {
      if (m_outcome.failure.empty())
        m_outcome.failure = StringUtils::LinkText("the hot-fix application did not start",
                                                  m_lastError.empty() ? "" : ": ", m_lastError);
      Leave(1, "not started");
      return;
    }
  }
  // A negative exitAfterHandOver turns the timer off and 0 leaves in the hand-over frame itself.
  // With 5 and a hand-over at 12.0, the first frame at 17.0 or later leaves.
  if (m_handOverAt >= 0 && m_options.exitAfterHandOver >= 0 &&
      engine().unscaledTime() - m_handOverAt >= m_options.exitAfterHandOver)
    Leave(0, "timer");
}

}  // namespace quorvel
