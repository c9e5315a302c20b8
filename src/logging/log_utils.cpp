#include "logging/log_utils.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <filesystem>
#include <vector>
#include <iostream>

#include "logging/default_log_adapter.h"
#include "engine/crash_reporter.h"
#include "platform/fs/file_system.h"
#include "platform/text/locale_format.h"
#include "platform/script/script_runtime.h"
#include "engine/type_name.h"

namespace quorvel {

namespace {

constexpr std::uint64_t kRotateAbove = 1048576;

Engine* RunningEngine() { return Engine::Current(); }

// The pipeline sits below the text helpers (they log through it), so it joins its lines itself.
template <class... Parts>
std::string Concat(const Parts&... parts) {
  // The views point into the caller's arguments, which outlive the call; summing their sizes first
  // means the text is allocated once.
  const std::string_view views[] = {std::string_view(parts)...};
  std::size_t size = 0;
  for (std::string_view v : views) size += v.size();
  std::string text;
  text.reserve(size);
  for (std::string_view v : views) text.append(v);
  return text;
}

std::string LogPath(const std::string& folder, std::string_view name) {
  // The generic form joins with a single '/', which OutPutLog counts on when it cuts the file name
  // out of a path.
  return (std::filesystem::path(folder) / name).generic_string();
}

// The line LogUtils is handing to the engine on this thread (the engine passes that very string to
// its listeners), and the clock reading its console time came from: the file writer, reached from
// inside that hand-over, stamps the same line with it instead of reading the clock again.
struct LineInFlight {
  const std::string* line{nullptr};
  std::chrono::system_clock::time_point at{};
  std::size_t prefixSize{0};  // the level prefix; the message follows the console time at bodyAt
  std::size_t bodyAt{0};
};
thread_local LineInFlight t_lineInFlight;

// The open level files, one per level, each guarded by its level's lock.
std::array<FileSystem::AppendOnlyFile, 5>& LevelFiles() {
  static std::array<FileSystem::AppendOnlyFile, 5> files;
  return files;
}

}  // namespace

std::string_view LogUtils::WithoutConsoleTime(std::string_view condition) {
  static constexpr std::string_view kPrefixes[] = {"D/[ClientLog]:", "W/[ClientLog]:", "E/[ClientLog]:",
                                                   "FAULT/[ClientLog]:"};
  for (std::string_view prefix : kPrefixes) {
    if (!condition.starts_with(prefix)) continue;
    // The time holds as many ':' as the locale's pattern puts in it; one more ends it.
    const std::size_t colons = LocaleFormat::GeneralDateTimeColons();
    std::size_t at = prefix.size();
    for (std::size_t i = 0; i <= colons; ++i) {
      at = condition.find(':', at);
      if (at == std::string_view::npos) return condition;
      ++at;
    }
    return condition.substr(at);
  }
  return condition;
}

// Built once, on first use, with all five keys; callers then only look up. The keys are formed
// like the file names in RefreshPaths, and the two must stay alike or OutPutLog finds no lock.
std::map<std::string, std::mutex, std::less<>>& LogUtils::m_sLogFileLocker() {
  static std::map<std::string, std::mutex, std::less<>> lockers = [] {
    std::map<std::string, std::mutex, std::less<>> m;
    for (int code = 0; code < 5; ++code) m[std::string(LogTypeName(static_cast<LogType>(code))) + ".log"];
    return m;
  }();
  return lockers;
}

std::mutex& LogUtils::LevelFileLock(int code) {
  // The level files lie in the log folder, so each has its lock under its file name; the map's
  // nodes stay where they are, so each level's is looked up once.
  static const std::array<std::mutex*, 5> locks = [] {
    std::array<std::mutex*, 5> found{};
    for (int c = 0; c < 5; ++c)
      found[c] = &m_sLogFileLocker()[Concat(LogTypeName(static_cast<LogType>(c)), ".log")];
    return found;
  }();
  return *locks[static_cast<std::size_t>(code)];
}

void LogUtils::RefreshPaths() {
  const Engine* engine = Engine::Current();
  // An engine's folders are fixed when it is made, so the paths hold as long as the engine does.
  if (engine && engine->serial() == m_pathsEngine && !m_sLogStorePath.empty()) return;
  const std::string& persistent = engine ? engine->storage().persistentDataPath() : m_sPersistentPath;
  if (engine) m_pathsEngine = engine->serial();
  if (!m_sLogStorePath.empty() && persistent == m_sPersistentPath) return;
  m_sPersistentPath = persistent;
  m_sLogStorePath = LogPath(persistent, "log");
  for (int code = 0; code < 5; ++code) {
    m_sLogFilePath[code] = LogPath(m_sLogStorePath, Concat(LogTypeName(static_cast<LogType>(code)), ".log"));
    LevelFiles()[code].Close();
  }
}

const std::string& LogUtils::LogStorePath() {
  RefreshPaths();
  return m_sLogStorePath;
}

const std::string& LogUtils::LogFilePath(LogType type) {
  RefreshPaths();
  return m_sLogFilePath[static_cast<int>(type)];
}

void LogUtils::Init(std::shared_ptr<ILogAdapter> logAdapter) {
  // The old adapter is detached before the new one attaches, so the two never listen at the same
  // time.
  if (mLogAdapter) mLogAdapter->Clear();
  mLogAdapter = logAdapter ? std::move(logAdapter) : std::make_shared<DefaultLogAdapter>();
  mLogAdapter->Init();
  CrashReporter::SetLogCallback(&LogUtils::OutPutLog);
}

void LogUtils::Clear() {
  if (mLogAdapter) mLogAdapter->Clear();
}

void LogUtils::ResetForTests() {
  Clear();
  mLogAdapter.reset();
  showLogFlag = false;
}

void LogUtils::SetAddLogInConsoleDelegate(ILogAdapter::AddLogInConsoleDelegate callback) {
  // The callback goes to the installed adapter and is not kept here: without an adapter it is
  // dropped, so Init comes first.
  if (mLogAdapter) mLogAdapter->SetAddLogInConsoleDelegate(std::move(callback));
}

std::string LogUtils::FormatLine(std::string_view prefix, std::string_view message) {
  std::string line;
  AppendLine(line, prefix, message, std::chrono::system_clock::now());
  return line;
}

void LogUtils::AppendLine(std::string& out, std::string_view prefix, std::string_view message,
                          std::chrono::system_clock::time_point at) {
  const std::string& now = LocaleFormat::GeneralDateTimeAt(at);
  out.reserve(out.size() + prefix.size() + now.size() + 1 + message.size());
  out.append(prefix).append(now).append(":").append(message);
}

void LogUtils::Write(LogType type, std::string_view prefix, std::string_view message, std::string_view stackTrace) {
  // Joined in a buffer of this thread's that keeps its capacity; a line logged while it is in use
  // (by a log listener) gets one of its own.
  thread_local std::string buffer;
  thread_local bool inUse = false;
  std::string own;
  std::string& line = inUse ? own : buffer;
  const bool outer = !inUse;
  inUse = true;
  struct Release {
    bool outer;
    ~Release() {
      if (outer) inUse = false;
    }
  } release{outer};
  line.clear();
  const auto at = std::chrono::system_clock::now();
  AppendLine(line, prefix, message, at);
  if (Engine* engine = RunningEngine()) {
    const LineInFlight outer =
        std::exchange(t_lineInFlight, LineInFlight{&line, at, prefix.size(), line.size() - message.size()});
    struct Restore {
      LineInFlight outer;
      ~Restore() { t_lineInFlight = outer; }
    } restore{outer};
    engine->log().WriteText(type, line, stackTrace);
  } else {
    std::cerr << line << '\n';  // before the engine exists or after it is gone
  }
}

void LogUtils::Log(std::string_view message) {
  if (showLogFlag) Write(LogType::Log, "D/[ClientLog]:", message);
}

void LogUtils::LogWarning(std::string_view message) {
  if (showLogFlag) Write(LogType::Warning, "W/[ClientLog]:", message);
}

void LogUtils::LogError(std::string_view message) { Write(LogType::Error, "E/[ClientLog]:", message); }

void LogUtils::LogException(std::string_view message) { Write(LogType::Exception, "FAULT/[ClientLog]:", message); }

void LogUtils::LogException(const std::exception& e) {
  // A hot-fix exception caught by a host handler: its managed type and stack are what its author
  // needs (with symbols loaded, with file and line), not the host's wrapper type.
  if (const auto* script = dynamic_cast<const ScriptError*>(&e); script && !script->TypeName().empty()) {
    Write(LogType::Exception, "FAULT/[ClientLog]:", script->what(), script->StackTrace());
    return;
  }
  LogException(Concat(TypeName::Full(typeid(e)), ": ", e.what()));
}

void LogUtils::ReportWriteFailure(const std::exception& e) {
  // The report goes through the engine's logger and so back into this writer; while it is under way
  // nothing is written, so a disk that keeps failing cannot make the writer loop.
  m_reportingWriteFailure = true;
  LogException(e);
  m_reportingWriteFailure = false;
}

void LogUtils::OutPutLog(const std::string& condition, const std::string& stackTrace, LogType type) {
  const int code = static_cast<int>(type);
  if (code < 0 || code > 4) return;
  if (m_reportingWriteFailure) return;
  std::string_view text = condition;
  std::string_view prefix;
  // The line LogUtils is handing over: where its parts lie is known, and its clock reading is taken.
  const LineInFlight& inFlight = t_lineInFlight;
  const bool ours = inFlight.line == &condition;
  if (ours) {
    prefix = text.substr(0, inFlight.prefixSize);
    text = text.substr(inFlight.bodyAt);
  } else if (const std::string_view bare = WithoutConsoleTime(condition); bare.size() != condition.size()) {
    prefix = std::string_view(condition).substr(0, condition.find(':') + 1);
    text = bare;
  }
  // Built in a buffer of this thread's that keeps its capacity: a line costs no allocation. Nothing
  // below logs back in while it is in use (a write failure is reported after it).
  thread_local std::string entry;
  const std::string& stamp = LocaleFormat::IsoDateTimeAt(ours ? inFlight.at : std::chrono::system_clock::now());
  static constexpr std::string_view kLevels[] = {"Error", "Assert", "Warning", "Log", "Exception"};
  const std::string_view parts[] = {stamp, " [", kLevels[code], "] ", prefix, text, "\n", stackTrace, "\n"};
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  entry.resize(size);  // sized once and filled in place: no capacity check per part
  char* out = entry.data();
  for (std::string_view part : parts) out = std::copy(part.begin(), part.end(), out);
  RefreshPaths();
  const std::string& path = m_sLogFilePath[code];
  try {
    const std::unique_lock lock(LevelFileLock(code));
    FileSystem::AppendOnlyFile& file = LevelFiles()[code];
    // The paths' refresh and the rotation close the file, so an open one is at `path`.
    const std::uint64_t size = file.opened() ? file.Append(entry) : file.Append(path, entry);
    if (size > kRotateAbove) {
      file.Close();
      const std::string stem = path.substr(0, path.size() - std::string_view(".log").size());
      const std::string rotated =
          Concat(stem, "_", std::to_string(static_cast<std::int64_t>(LocaleFormat::MillisecondsSinceLocalEpoch())), ".log");
      std::filesystem::create_directories(std::filesystem::path(rotated).parent_path());
      std::filesystem::rename(path, rotated);
      PruneRotated(stem);
    }
  } catch (const FileSystem::FileError& e) {
    ReportWriteFailure(e);
  } catch (const std::filesystem::filesystem_error& e) {
    ReportWriteFailure(e);
  }
}

void LogUtils::PruneRotated(const std::string& stem) {
  namespace fs = std::filesystem;
  const fs::path stemPath(stem);
  // The underscore keeps the live "Error.log" out of the list.
  const std::string start = Concat(stemPath.filename().string(), "_");
  std::vector<std::pair<long long, fs::path>> rotated;
  for (const fs::directory_entry& entry : fs::directory_iterator(stemPath.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(start) || !name.ends_with(".log")) continue;
    const std::string digits = name.substr(start.size(), name.size() - start.size() - 4);
    // Only names with a pure number between the underscore and ".log" count, so other files in the
    // folder are left alone. Eighteen digits always fit a long long, so std::stoll cannot throw.
    if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    rotated.emplace_back(std::stoll(digits), entry.path());
  }
  // A negative setting counts as 0, which deletes every rotated file of the level.
  const std::size_t keep = static_cast<std::size_t>(std::max(rotatedLogsKept, 0));
  if (rotated.size() <= keep) return;
  // Newest first, compared as numbers: with stamps 900, 1000, 1100 and 1200 and three kept, 900 is
  // deleted.
  std::sort(rotated.begin(), rotated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = keep; i < rotated.size(); ++i) std::filesystem::remove(rotated[i].second);
}

namespace {
constexpr std::string_view kHotFixSeparator = "\n-----------------------------------------------------------\n";
}  // namespace

void LogUtils::LogRedirectionRegister(ScriptRuntime& runtime) {
  struct Route {
    const char* method;
    ScriptValue (*handler)(const ScriptRedirectionCall&);
  };
  static constexpr Route kRoutes[] = {
      {"Quorvel.LogUtils::Log", &Log_Redirection},
      {"Quorvel.LogUtils::LogWarning", &Log_Warning_Redirection},
      {"Quorvel.LogUtils::LogError", &Log_Error_Redirection},
      {"Quorvel.LogUtils::LogException", &Log_Exception_Redirection},
      {"Quorvel.Debug::Log", &Log_Redirection},
      {"Quorvel.Debug::LogWarning", &Log_Warning_Redirection},
      {"Quorvel.Debug::LogError", &Log_Error_Redirection},
      {"Quorvel.Debug::LogException", &Log_Exception_Redirection},
  };
  for (const Route& route : kRoutes) (void)runtime.RegisterRedirection(route.method, route.handler);
}

ScriptValue LogUtils::Log_Redirection(const ScriptRedirectionCall& call) { return _Log_Redirection(LogType::Log, call); }
ScriptValue LogUtils::Log_Warning_Redirection(const ScriptRedirectionCall& call) {
  return _Log_Redirection(LogType::Warning, call);
}
ScriptValue LogUtils::Log_Error_Redirection(const ScriptRedirectionCall& call) {
  return _Log_Redirection(LogType::Error, call);
}
ScriptValue LogUtils::Log_Exception_Redirection(const ScriptRedirectionCall& call) {
  return _Log_Redirection(LogType::Exception, call);
}

ScriptValue LogUtils::_Log_Redirection(LogType level, const ScriptRedirectionCall& call) {
  Engine* engine = Engine::Current();
  if ((level == LogType::Warning || level == LogType::Log) && !(engine && engine->log().isDevelopmentBuild())) return {};
  const ScriptValue& message = call.args.empty() ? ScriptValue() : call.args[0];
  if (message.IsNull()) throw ScriptError("System.NullReferenceException", "Object reference not set to an instance of an object", "");
  const std::string body = Concat(message.ToText(), kHotFixSeparator, call.runtime.StackTraceText());
  const char* prefix = level == LogType::Log       ? "D/[ClientLog]:"
                       : level == LogType::Warning ? "W/[ClientLog]:"
                       : level == LogType::Error   ? "E/[ClientLog]:"
                                                   : "FAULT/[ClientLog]:";
  if (engine) engine->log().Write(level, FormatLine(prefix, body));
  return {};
}

}  // namespace quorvel
