#include "hotfix/startup_recovery.h"

#include <algorithm>
#include <filesystem>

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
  return config ? config->Version() : std::string();
}

}  // namespace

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
    for (const JsonValue& v : bad->elements())
      if (const std::string* text = v.AsString()) record.bad.push_back(*text);
  return record;
}

void StartupRecovery::Write(const Record& record) {
  JsonValue json = JsonValue::Object();
  json.Set("pending", JsonValue(record.pending));
  json.Set("failures", JsonValue(record.failures));
  JsonValue bad = JsonValue::Array();
  for (const std::string& version : record.bad) bad.Append(JsonValue(version));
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
  if (record.pending.empty() || record.failures < kFailuresBeforeRollback) return false;
  const std::string version = record.pending;
  const std::string folder = ContentLocation::CurrentFolder();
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
  if (std::find(record.bad.begin(), record.bad.end(), version) == record.bad.end()) record.bad.push_back(version);
  Write(record);
  s_rolledBack = version;
  LogUtils::LogError(StringUtils::LinkText("content ", version, " failed to start ", kFailuresBeforeRollback,
                                           " times in a row: rolled back to the packaged content (kept in ", aside, ")"));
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
    record.failures = record.pending == version ? record.failures + 1 : 1;
    record.pending = version;
  }
  Write(record);
}

void StartupRecovery::OnAppReady() {
  Record record = Read();
  if (record.pending.empty()) return;
  record.pending.clear();
  record.failures = 0;
  Write(record);
}

bool StartupRecovery::IsBad(std::string_view version) {
  const Record record = Read();
  return std::find(record.bad.begin(), record.bad.end(), version) != record.bad.end();
}

}  // namespace quorvel
