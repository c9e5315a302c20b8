/*
 * Turns exception log messages and a build status file into on-screen banners. OnLog and
 * ReadBuildStatus write the two optionals, m_exception and m_buildFailure, and onGui draws a box
 * for whichever is set. A log message passes through FromLog, which cuts it into lines and lets
 * ShortFrame pick out the managed frames. The status file is polled from onFrame, so it takes
 * effect between log events and needs no notification. The log listener lives from onCreate to
 * onDestroy.
 */
#include "hotfix/error_banner.h"

#include <algorithm>
#include <filesystem>

#include "logging/log_utils.h"
#include "engine/ui/immediate_gui.h"
#include "platform/json/json.h"
#include "util/file_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

// Has to match the logged text exactly, newlines included. Otherwise the script stack stays in the
// message part and its frames are taken for the exception's own.
constexpr std::string_view kHotFixSeparator = "\n-----------------------------------------------------------\n";
constexpr Color kExceptionGround{0.56f, 0.09f, 0.10f, 0.96f};
constexpr Color kBuildGround{0.50f, 0.27f, 0.02f, 0.96f};
constexpr Color kInk{1, 1, 1, 1};
constexpr double kStatusReadInterval = 0.25;  // seconds (unscaled) between looks at the status file

// Strips '\r' too, so lines of a CRLF text lose the rest of their line end after Lines has split
// at '\n'.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The views point into `text`, which must outlive them. "a\n\nb" gives "a", "" and "b"; a final
// newline adds no empty line, and empty text gives no lines.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

// For example, "at Demo.ClientApp.Submit () [0x00010] in /src/ClientApp.cs:16" becomes
// "ClientApp.Submit  ClientApp.cs:16".
std::optional<std::string> ErrorBanner::ShortFrame(std::string_view line) {
  line = Trim(line);
  if (!line.starts_with("at ")) return std::nullopt;
  line.remove_prefix(3);
  // Mono marks a managed frame with its IL offset or its place; host frames ("quorvel::…") and the
  // runtime's wrappers say nothing an author can open.
  const std::size_t offset = line.find(" [0x");
  const std::size_t in = line.find(" in ");
  if ((offset == std::string_view::npos && in == std::string_view::npos) || line.starts_with("(wrapper") ||
      line.find("::") != std::string_view::npos)
    return std::nullopt;
  // npos is the largest value, so a marker that is missing never wins the minimum. The method name
  // ends at whichever marker comes first.
  std::string_view method = line.substr(0, std::min({line.find(" ("), offset, in}));
  // Class.Method of Namespace.Class.Method; a lambda "<Send>m__5" is named after its method.
  std::string_view member = method;
  if (const std::size_t last = method.rfind('.'); last != std::string_view::npos && last > 0)
    if (const std::size_t before = method.rfind('.', last - 1); before != std::string_view::npos)
      member = method.substr(before + 1);
  std::string shown(member);
  // "ClientApp.<Send>m__5" becomes "ClientApp.Send (lambda)": the part before '<', the name
  // between the marks, and the compiler's number dropped.
  if (const std::size_t open = shown.find('<'), close = shown.find(">m__"); open != std::string::npos && close != std::string::npos && open < close)
    shown = shown.substr(0, open) + shown.substr(open + 1, close - open - 1) + " (lambda)";
  if (in != std::string_view::npos) {
    std::string_view place = Trim(line.substr(in + 4));
    // Without symbols the place is the image's id ("<8e79…>:0"): no line to go to.
    if (!place.starts_with("<")) {
      // Both kinds of slash count, since the symbols may hold Windows or Unix paths. A place
      // without a slash is kept whole.
      if (const std::size_t slash = place.find_last_of("/\\"); slash != std::string_view::npos) place.remove_prefix(slash + 1);
      shown = StringUtils::LinkText(shown, "  ", place);
    }
  }
  return shown;
}

std::optional<ErrorBanner::Report> ErrorBanner::FromLog(const std::string& text, const std::string& stackTrace) {
  std::string_view message = LogUtils::WithoutConsoleTime(text);
  // A hot-fix log line carries the script stack of the logging call after the separator; the
  // exception's own stack (in its text) is the one that says where it went wrong.
  std::string_view scriptStack;
  // The script stack is cut off first, so that the title and the first search below see the
  // exception's text alone.
  if (const std::size_t separator = message.find(kHotFixSeparator); separator != std::string_view::npos) {
    scriptStack = message.substr(separator + kHotFixSeparator.size());
    message = message.substr(0, separator);
  }
  Report report;
  const std::vector<std::string_view> lines = Lines(message);
  if (lines.empty()) return std::nullopt;
  report.title = std::string(Trim(lines.front()));
  // The sources are tried from most to least telling, and the first that yields a frame is the
  // last one read. Frames of two stacks are never mixed in one report.
  for (std::string_view source : {message, std::string_view(stackTrace), scriptStack}) {
    for (std::string_view line : Lines(source)) {
      if (report.frames.size() == kFramesShown) break;
      if (std::optional<std::string> frame = ShortFrame(line)) report.frames.push_back(std::move(*frame));
    }
    if (!report.frames.empty()) break;
  }
  // Without a frame there is no report, and OnLog then leaves the banner as it is.
  if (report.frames.empty()) return std::nullopt;
  return report;
}

void ErrorBanner::onCreate() {
  // The listener holds a weak reference, so a message that arrives once the component is gone
  // finds null and does nothing.
  WeakRef<ErrorBanner> self(this);
  m_listener = engine().log().AddListener([self](const std::string& text, const std::string& stackTrace, LogType type) {
    if (ErrorBanner* banner = self.get()) banner->OnLog(text, stackTrace, type);
  });
}

void ErrorBanner::onDestroy() { engine().log().RemoveListener(m_listener); }

// Keeps the first exception until Dismiss clears it; the next one logged after that starts a new
// report with `later` at 0.
void ErrorBanner::OnLog(const std::string& text, const std::string& stackTrace, LogType type) {
  if (type != LogType::Exception) return;
  std::optional<Report> report = FromLog(text, stackTrace);
  if (!report) return;
  // The first one is the cause; what follows is often its consequence.
  if (m_exception) {
    ++m_exception->later;
    return;
  }
  m_exception = std::move(report);
}

void ErrorBanner::onFrame() {
  if (m_statusPath.empty() || engine().unscaledTime() < m_nextStatusRead) return;
  // Set before the read, so a look that fails or finds nothing new also waits the full interval.
  m_nextStatusRead = engine().unscaledTime() + kStatusReadInterval;
  ReadBuildStatus();
}

void ErrorBanner::ReadBuildStatus() {
  std::error_code ec;
  // The error_code overload reports a missing file without throwing. The previous build state then
  // stays on screen.
  const auto size = std::filesystem::file_size(m_statusPath, ec);
  if (ec || size > kStatusFileLimit) return;
  std::string text;
  try {
    text = FileUtils::ReadAllText(m_statusPath);
  } catch (const std::exception&) {
    return;  // being replaced: the next look reads it
  }
  // Unchanged text is not parsed again. Because the text is remembered before parsing, malformed
  // content is parsed once and then skipped until the file changes.
  if (text == m_statusSeen) return;
  m_statusSeen = text;
  const std::optional<JsonValue> status = JsonValue::Parse(text);
  if (!status || !status->isObject()) return;
  const std::optional<bool> ok = status->GetBool("ok");
  if (!ok) return;
  if (*ok) {
    m_buildFailure.reset();
  } else {
    // A failure without an "error" string still sets the optional, to an empty text, so the banner
    // appears with its heading alone.
    m_buildFailure = status->GetString("error").value_or("");
  }
}

void ErrorBanner::onGui() {
  ImmediateGui* gui = ImmediateGui::Current();
  if (!gui || (!m_exception && !m_buildFailure)) return;
  const auto width = static_cast<float>(engine().screenWidth());
  // Sizes are laid out for a height of 720 and scaled: 1080 gives 1.5, and anything below 360 is
  // held at 0.5 so the text stays readable. At 1920x1080 the box starts at x 288, is 1344 wide,
  // and has its top at 120.
  const float f = static_cast<float>(std::max(engine().screenHeight(), 360)) / 720.0f;
  const float x = width * 0.15f, w = width * 0.7f, pad = 12 * f;
  // Below the log console's buttons, which stay reachable.
  float y = 80 * f;
  // The colour is shared GUI state, so it is put back once both banners are drawn.
  const Color before = gui->color();

  if (m_buildFailure) {
    const float h = pad + 30 * f + 48 * f + pad;
    gui->SetColor(kBuildGround);
    gui->Box(Rect{x, y, w, h});
    gui->SetColor(kInk);
    gui->SetFontSize(GuiStyle::Label, static_cast<int>(22 * f));
    gui->Label(Rect{x + pad, y + pad, w - 2 * pad, 30 * f}, "编译失败：屏幕上仍是上次编译成功的版本");
    gui->SetFontSize(GuiStyle::Label, static_cast<int>(17 * f));
    gui->Label(Rect{x + pad, y + pad + 30 * f, w - 2 * pad, 48 * f}, *m_buildFailure);
    // Moves the exception box below this one. At scale 1 the build box is 102 high, so the next
    // top goes from 80 to 192.
    y += h + 10 * f;
  }

  if (m_exception) {
    const float frameLine = 22 * f;
    // The height follows the frame count: at scale 1, three frames give 12 + 30 + 48 + 66 + 12 =
    // 168.
    const float h = pad + 30 * f + 48 * f + frameLine * static_cast<float>(m_exception->frames.size()) + pad;
    gui->SetColor(kExceptionGround);
    gui->Box(Rect{x, y, w, h});
    gui->SetColor(kInk);
    gui->SetFontSize(GuiStyle::Label, static_cast<int>(22 * f));
    std::string heading = "程序异常";
    if (m_exception->later > 0) heading = StringUtils::LinkText(heading, "（之后又有 ", m_exception->later, " 个）");
    // The heading gives up 90 units of width, 80 for the button and 10 as a gap.
    gui->Label(Rect{x + pad, y + pad, w - 2 * pad - 90 * f, 30 * f}, heading);
    gui->SetFontSize(GuiStyle::Button, static_cast<int>(18 * f));
    const bool dismissed = gui->Button(Rect{x + w - pad - 80 * f, y + pad, 80 * f, 32 * f}, "关闭");
    gui->SetFontSize(GuiStyle::Label, static_cast<int>(17 * f));
    gui->Label(Rect{x + pad, y + pad + 30 * f, w - 2 * pad, 48 * f}, m_exception->title);
    float line = y + pad + 30 * f + 48 * f;
    gui->SetFontSize(GuiStyle::Label, static_cast<int>(16 * f));
    for (const std::string& frame : m_exception->frames) {
      gui->Label(Rect{x + pad + 16 * f, line, w - 2 * pad - 16 * f, frameLine}, StringUtils::LinkText("at ", frame));
      line += frameLine;
    }
    // Dismissal waits until here because Dismiss empties m_exception, which the title and the
    // frame loop above still read.
    if (dismissed) Dismiss();
  }
  gui->SetColor(before);
}

}  // namespace quorvel
