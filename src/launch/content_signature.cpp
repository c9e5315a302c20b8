#include "launch/content_signature.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "launch/res_info.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"
#include "platform/crypto/crypto.h"

#ifndef QUORVEL_CONTENT_PUBLIC_KEY
#define QUORVEL_CONTENT_PUBLIC_KEY ""
#endif

namespace quorvel {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// "scheme://host[:port]" of a URL in lower case; empty when it has no "://".
std::string Origin(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const std::size_t end = url.find_first_of("/?#", scheme + 3);
  std::string origin(url.substr(0, end));
  std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
  return origin;
}

}  // namespace

std::optional<Bytes>& ContentSignature::Key() {
  static std::optional<Bytes> key = [] () -> std::optional<Bytes> {
    auto bytes = Crypto::FromHex(Trimmed(QUORVEL_CONTENT_PUBLIC_KEY));
    if (!bytes || bytes->size() != 32) return std::nullopt;
    return bytes;
  }();
  return key;
}

std::optional<Bytes> ContentSignature::PublicKey() { return Key(); }

void ContentSignature::SetPublicKeyForTests(std::optional<Bytes> key) { Key() = std::move(key); }

bool ContentSignature::Verify(ByteSpan list, std::string_view signature) {
  const std::optional<Bytes> key = PublicKey();
  return key && Verify(*key, list, signature);
}

bool ContentSignature::Verify(ByteSpan publicKey, ByteSpan list, std::string_view signature) {
  const std::optional<Bytes> bytes = Crypto::FromHex(Trimmed(signature));
  return bytes && Crypto::Ed25519Verify(publicKey, list, *bytes);
}

std::string ContentSignature::Sha256Hex(ByteSpan data) { return Crypto::ToHex(Crypto::Sha256Digest(data), false); }

void ContentSignature::Sign(const std::string& listPath, std::string_view privateKeyPem) {
  std::optional<MemoryStream> text = FileUtils::ReadFileByBytesFromLocal(listPath);
  if (!text) throw std::runtime_error(StringUtils::LinkText("cannot read ", listPath));
  std::optional<std::vector<ResInfo>> list =
      ResInfo::DecodeList(std::string_view(reinterpret_cast<const char*>(text->bytes().data()), text->bytes().size()));
  if (!list) throw std::runtime_error(StringUtils::LinkText(listPath, " is not a resource version list"));
  const std::size_t slash = listPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : listPath.substr(0, slash);
  for (ResInfo& entry : *list) {
    std::optional<MemoryStream> file = FileUtils::ReadFileByBytesFromLocal(PathUtils::CombinePath(folder, entry.name));
    if (!file) throw std::runtime_error(StringUtils::LinkText("a listed file is missing: ", entry.name));
    entry.sha256 = Sha256Hex(file->bytes());
  }
  const std::string signedList = ResInfo::EncodeList(*list);
  const auto signature = Crypto::Ed25519Sign(privateKeyPem, AsBytes(signedList));
  FileUtils::WriteAllText(listPath, signedList);
  FileUtils::WriteAllText(listPath + ".sig", Crypto::ToHex(signature, false));
}

bool ContentSignature::IsTrustedUrl(std::string_view url, std::string_view apiUrl) {
  const std::string origin = Origin(url);
  if (origin.rfind("https://", 0) == 0) return true;
  return !origin.empty() && origin == Origin(apiUrl);
}

}  // namespace quorvel
