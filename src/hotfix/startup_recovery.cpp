#include "hotfix/startup_recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/content_location.h"
#include "core/game_config.h"
#include "core/global.h"
#include "logging/log_utils.h"
#include "platform/json/json.h"
#include "platform/text/locale_format.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

// The hot-fix file of downloaded content, when that is what the loader would read.
bool DownloadedContentInUse() {
  std::error_code ec;
  const std::string file =
      PathUtils::CombinePath(ContentLocation::CurrentFolder(), StringUtils::LinkText(ContentLocation::MethodName(), Global::strHotFixFileSuffix));
  return std::filesystem::is_regular_file(file, ec);
}

std::string CurrentVersion() {
  GameConfig* config = GameConfig::Singleton();
  // An empty version is stored as an empty pending field, which AtStart takes as nothing to roll
  // back.
  return config ? config->Version() : std::string();
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The mark a failing start leaves for the next one: the version, in a file. Written from the abort
// handler and the watchdog's thread, so only with calls that are safe there, into buffers filled
// beforehand.
char g_markPath[4096];
char g_markText[128];
std::size_t g_markLength = 0;
volatile sig_atomic_t g_abortArmed = 0;
struct sigaction g_previousAbort {};

void WriteMark() {
  const int fd = ::open(g_markPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, g_markText, g_markLength);
  ::fsync(fd);
  ::close(fd);
}

void OnAbort(int signal) {
  if (g_abortArmed) WriteMark();
  // On to the handler that was there before (the runtime's crash report), or the default end.
  ::sigaction(SIGABRT, &g_previousAbort, nullptr);
  ::raise(signal);
}

// One watchdog thread for the process, started on the first Arm and never joined: a start that
// hangs is ended from it.
struct Watchdog {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed{false};
  std::atomic<std::uint64_t> beats{0};
  std::chrono::milliseconds limit{20000};

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return armed; });
      std::uint64_t last = beats.load();
      auto since = std::chrono::steady_clock::now();
      while (armed) {
        changed.wait_for(lock, std::chrono::milliseconds(100));
        if (!armed) break;
        const auto now = std::chrono::steady_clock::now();
        if (const std::uint64_t beat = beats.load(); beat != last) {
          last = beat;
          since = now;
        } else if (now - since >= limit) {
          WriteMark();
          std::fprintf(stderr, "quorvel: the hot-fix application hung while starting (%lld ms without a frame); ended\n",
                       static_cast<long long>(limit.count()));
          std::_Exit(1);
        }
      }
    }
  }
};

Watchdog& TheWatchdog() {
  static Watchdog* watchdog = [] {
    auto* w = new Watchdog();
    std::thread([w] { w->Run(); }).detach();
    return w;
  }();
  return *watchdog;
}

}  // namespace

std::string StartupRecovery::MarkPath() { return PathUtils::CombinePath(PathUtils::PersistentDataPath(), "hotfix_failed"); }

void StartupRecovery::ResetForTests() {
  s_rolledBack.reset();
  s_failedThisRun.reset();
  Disarm();
}

std::string StartupRecovery::RecordPath() { return PathUtils::CombinePath(PathUtils::PersistentDataPath(), "hotfix_start.json"); }

StartupRecovery::Record StartupRecovery::Read() {
  Record record;
  const std::string text = FileUtils::ReadAllText(RecordPath());
  if (text.empty()) return record;
  std::optional<JsonValue> json = JsonValue::Parse(text);
  if (!json || json->kind() != JsonValue::Kind::Object) {
    LogUtils::LogError("the start-up record is unreadable; starting afresh");
    return record;
  }
  record.pending = json->GetString("pending").value_or(std::string());
  record.failures = static_cast<int>(std::clamp<std::int64_t>(json->GetInt("failures").value_or(0), 0, 1000));
  if (const JsonValue* bad = json->Find("bad"); bad && bad->kind() == JsonValue::Kind::Array)
    for (const JsonValue& v : bad->elements()) {
      // Older records hold bare versions: marked long ago, so taken again.
      if (const std::string* text = v.AsString()) record.bad.push_back({*text, {}, 0});
      // A mark time outside 1970..year 36000 is damage: bounded, IsBad's subtraction cannot overflow.
      if (v.isObject() && v.GetString("version"))
        record.bad.push_back({*v.GetString("version"), v.GetString("sha256").value_or(""),
                              std::clamp<std::int64_t>(v.GetInt("at").value_or(0), 0, std::int64_t{1} << 40)});
    }
  return record;
}

void StartupRecovery::Write(const Record& record) {
  JsonValue json = JsonValue::Object();
  json.Set("pending", JsonValue(record.pending));
  json.Set("failures", JsonValue(record.failures));
  JsonValue bad = JsonValue::Array();
  for (const Bad& entry : record.bad) {
    JsonValue item = JsonValue::Object();
    item.Set("version", entry.version);
    item.Set("sha256", entry.sha256);
    item.Set("at", entry.at);
    bad.Append(std::move(item));
  }
  json.Set("bad", std::move(bad));
  try {
    FileUtils::WriteAllText(RecordPath(), json.Dump());
  } catch (const std::exception& e) {
    // Without the record a crashing version is not rolled back, but the start goes on.
    LogUtils::LogException(e);
  }
}

bool StartupRecovery::AtStart() {
  Record record = Read();
  const std::string mark = FileUtils::ReadAllText(MarkPath());
  if (!mark.empty()) {
    std::error_code ec;
    std::filesystem::remove(MarkPath(), ec);
    // The last process ended from the hot-fix code while starting this version.
    if (!record.pending.empty() && mark == record.pending) {
      ++record.failures;
      Write(record);
    }
  }
  if (record.pending.empty() || record.failures < kFailuresBeforeRollback) return false;
  const std::string version = record.pending;
  const std::string folder = ContentLocation::CurrentFolder();
  std::string listSha256;
  if (auto installed = JsonValue::Parse(FileUtils::ReadAllText(PathUtils::CombinePath(folder, kInstalledListFile)));
      installed && installed->isObject() && installed->GetString("version") == version)
    listSha256 = installed->GetString("sha256").value_or("");
  const std::string aside = StringUtils::LinkText(folder, ".failed-", version, "-",
                                                  static_cast<std::int64_t>(LocaleFormat::MillisecondsSinceLocalEpoch()));
  std::error_code ec;
  std::filesystem::rename(folder, aside, ec);
  if (ec && std::filesystem::exists(folder)) {
    LogUtils::LogError(StringUtils::LinkText("could not move the content of ", version, " aside: ", ec.message()));
    return false;
  }
  record.pending.clear();
  record.failures = 0;
  std::erase_if(record.bad, [&](const Bad& entry) { return entry.version == version; });
  record.bad.push_back({version, listSha256, Now()});
  Write(record);
  s_rolledBack = version;
  LogUtils::LogError(StringUtils::LinkText("content ", version, " failed to start ", kFailuresBeforeRollback,
                                           " times in a row: rolled back to the packaged content (kept in ", aside, ")"));
  // Only the newest set-aside folder is kept: each holds a whole content version.
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
  const std::string prefix = std::filesystem::path(folder).filename().string() + ".failed-";
  for (const auto& entry : std::filesystem::directory_iterator(parent, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.path().string() != aside)
      std::filesystem::remove_all(entry.path(), ec);
  return true;
}

void StartupRecovery::BeforeHandOver() {
  Record record = Read();
  if (!DownloadedContentInUse()) {
    if (record.pending.empty()) return;
    record.pending.clear();
    record.failures = 0;
  } else {
    const std::string version = CurrentVersion();
    if (record.pending != version) record.failures = 0;
    record.pending = version;
  }
  Write(record);
}

void StartupRecovery::Arm() {
  const Record record = Read();
  if (record.pending.empty()) return;
  const std::string path = MarkPath();
  if (path.size() >= sizeof g_markPath || record.pending.size() >= sizeof g_markText) return;
  std::memcpy(g_markPath, path.c_str(), path.size() + 1);
  std::memcpy(g_markText, record.pending.data(), record.pending.size());
  g_markLength = record.pending.size();
  if (!g_abortArmed) {
    struct sigaction action {};
    action.sa_handler = OnAbort;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGABRT, &action, &g_previousAbort) == 0) g_abortArmed = 1;
  }
  Watchdog& watchdog = TheWatchdog();
  {
    std::lock_guard lock(watchdog.mutex);
    watchdog.limit = std::chrono::milliseconds(static_cast<std::int64_t>(std::max(0.1, watchdogSeconds) * 1000));
    watchdog.armed = true;
  }
  watchdog.changed.notify_all();
}

void StartupRecovery::Beat() {
  // Nothing to do once the start is over: the watchdog watches only while armed.
  if (g_abortArmed) TheWatchdog().beats.fetch_add(1, std::memory_order_relaxed);
}

void StartupRecovery::Disarm() {
  if (g_abortArmed) {
    g_abortArmed = 0;
    ::sigaction(SIGABRT, &g_previousAbort, nullptr);
    Watchdog& watchdog = TheWatchdog();
    {
      std::lock_guard lock(watchdog.mutex);
      watchdog.armed = false;
    }
    watchdog.changed.notify_all();
  }
}

void StartupRecovery::OnStartFailed(std::string_view cause) {
  Disarm();
  if (s_failedThisRun) return;  // one start fails once
  s_failedThisRun = std::string(cause);
  Record record = Read();
  if (record.pending.empty()) return;
  ++record.failures;
  Write(record);
}

void StartupRecovery::OnAppReady() {
  Disarm();
  Record record = Read();
  if (record.pending.empty()) return;
  record.pending.clear();
  record.failures = 0;
  Write(record);
}

bool StartupRecovery::IsBad(std::string_view version, std::string_view listSha256, std::int64_t now) {
  const Record record = Read();
  return std::any_of(record.bad.begin(), record.bad.end(), [&](const Bad& entry) {
    const bool sameBytes = entry.sha256.empty() || listSha256.empty() || entry.sha256 == listSha256;
    // A mark from more than a day ahead was written by a clock that has since been set back (or by
    // no clock at all): it would keep the version out until that date, so it is retried like an old one.
    const std::int64_t age = now - entry.at;
    return entry.version == version && sameBytes && age < kRetryBadAfter && age > -kRetryBadAfter;
  });
}

}  // namespace quorvel
