/*
 * Keeps the target of a content update in one file of the given folder, so that a later run can
 * finish it. Saving writes the version, address and file list together; loading gives back either
 * a complete record or nothing, and removal deletes the file.
 */
#include "launch/pending_update.h"

#include "logging/log_utils.h"
#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
std::string FilePath(const std::string& folder) { return PathUtils::CombinePath(folder, "pendingUpdate"); }
}  // namespace

// One line of JSON with the version and the URL, then the file list in version.json's form.
void PendingUpdate::Save(const std::string& folder) const {
  JsonValue head = JsonValue::Object();
  head.Set("version", version);
  head.Set("resourceUrl", resourceUrl);
  // The hash is optional: left out when empty, and read back as an empty string.
  if (!listSha256.empty()) head.Set("listSha256", listSha256);
  FileSystem::WriteFileDurable(FilePath(folder), StringUtils::LinkText(head.Dump(), "\n", ResInfo::EncodeList(files.entries())));
}

std::optional<PendingUpdate> PendingUpdate::Load(const std::string& folder) {
  const std::string path = FilePath(folder);
  std::string text;
  // A read that throws is logged and leaves the text empty, so the caller sees the same result as
  // with no record.
  try {
    if (auto bytes = FileSystem::ReadWholeFile(path))
      text.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  if (text.empty()) return std::nullopt;
  // The first newline ends the head, so the JSON must stay on one line; without a newline neither
  // part is parsed.
  const std::size_t split = text.find('\n');
  std::optional<JsonValue> head = split == std::string::npos ? std::nullopt : JsonValue::Parse(std::string_view(text).substr(0, split));
  auto files = split == std::string::npos ? std::nullopt : ContentList::Decode(std::string_view(text).substr(split + 1));
  const JsonValue* version = head && head->isObject() ? head->Find("version") : nullptr;
  const JsonValue* url = head && head->isObject() ? head->Find("resourceUrl") : nullptr;
  // An empty version or address still passes; only a missing or non-string one, or an undecodable
  // list, rejects the whole record.
  if (!files || !version || !version->AsString() || !url || !url->AsString()) {
    LogUtils::LogError(StringUtils::LinkText("the record of an interrupted update is unreadable: ", path));
    return std::nullopt;
  }
  return PendingUpdate{*version->AsString(), *url->AsString(), std::move(*files), head->GetString("listSha256").value_or("")};
}

void PendingUpdate::Remove(const std::string& folder) { FileUtils::FileDelete(FilePath(folder)); }

}  // namespace quorvel
