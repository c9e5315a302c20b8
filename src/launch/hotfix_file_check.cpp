/*
 * Compares the downloaded hot-fix file with its record in the resource data and, on a mismatch,
 * removes both. Verify settles on one cause first, and a single failure path then logs it, deletes
 * the file and saves the list without the entry. On a match the bytes it hashed can go straight to
 * the caller.
 */
#include "launch/hotfix_file_check.h"

#include <algorithm>
#include <filesystem>

#include "core/content_location.h"
#include "core/global.h"
#include "launch/content_signature.h"
#include "launch/resource_data.h"
#include "logging/log_utils.h"
#include "platform/crypto/crypto.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
bool SameHex(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has. Case is ignored since the MD5 and SHA-256 texts are produced with different ToHex
  // flags.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::string HotFixFileCheck::DownloadedPath() {
  return PathUtils::CombinePath(ContentLocation::CurrentFolder(),
                                StringUtils::LinkText(ContentLocation::MethodName(), Global::strHotFixFileSuffix));
}

bool HotFixFileCheck::Verify(ResourceData& local, std::optional<Bytes>* checked) {
  const std::string path = DownloadedPath();
  std::error_code ec;
  // `checked` is left untouched here, so a true result does not by itself mean there are bytes to
  // run.
  if (!std::filesystem::is_regular_file(path, ec)) return true;
  const std::string name = StringUtils::LinkText(ContentLocation::MethodName(), Global::strHotFixFileSuffix);
  const std::vector<ResInfo>* list = local.ResourceDatas() ? &*local.ResourceDatas() : nullptr;
  const ResInfo* record = nullptr;
  if (list)
    for (const ResInfo& entry : *list)
      if (entry.name == name) {
        record = &entry;
        break;
      }
  std::string cause;
  if (!record) {
    cause = "it has no record in the content list";
  } else if (std::optional<MemoryStream> bytes = FileUtils::ReadFileByBytesFromLocal(path); !bytes) {
    cause = "it cannot be read";
  } else if (!SameHex(Crypto::ToHex(Crypto::Md5Digest(bytes->bytes()), true), record->md5)) {
    cause = "its MD5 differs from its record";
  } else if (!record->sha256.empty() && !SameHex(ContentSignature::Sha256Hex(bytes->bytes()), record->sha256)) {
    // An empty sha256 in the record means only the MD5 is compared.
    cause = "its SHA-256 differs from its record";
  } else {
    if (checked) *checked = bytes->Release();
    return true;
  }
  LogUtils::LogError(StringUtils::LinkText("the downloaded hot-fix file is not run, ", cause, "; it will be fetched again: ", path));
  std::filesystem::remove(path, ec);
  if (list) {
    // Built as a separate vector because `list` points into `local`, whose data the
    // SetResourceDatas call replaces. Every entry of this name is dropped, not just the first one
    // found above.
    std::vector<ResInfo> kept;
    for (const ResInfo& entry : *list)
      if (entry.name != name) kept.push_back(entry);
    local.SetResourceDatas(std::move(kept));
    try {
      local.Save();
    } catch (const std::exception& e) {
      // A failed save is only logged; the result is still false, so the caller does not run the
      // file.
      LogUtils::LogException(e);
    }
  }
  return false;
}

}  // namespace quorvel
