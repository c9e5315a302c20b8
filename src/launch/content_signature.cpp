/*
 * Signs a resource version list and decides whether a signed one may be acted on. Sign records
 * each listed file's SHA-256 in the list, hashes the resulting text and signs a statement about
 * that hash; Verify rebuilds the same statement text through SignedText, checks its signature and
 * compares the hash with the list it was given. Verify looks at neither the clock nor the
 * installed content, so CheckOffer has to follow with the statement it returned. The signer is
 * either the build's key or one carried in an Endorse text, which Verify checks first. The build's
 * key is the only state kept between calls.
 */
#include "launch/content_signature.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "content_key_values.h"
#include "launch/res_info.h"
#include "platform/crypto/crypto.h"
#include "platform/json/json.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

// A statement is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxSignatureFile = 4096;
// Times beyond this (year 36812) are not times a publisher writes.
constexpr std::int64_t kMaxTime = std::int64_t{1} << 40;

// The result is a view into the caller's text, so that text must outlive it. The casts are needed
// because isspace is undefined for negative char values.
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

// The length counts digits, two per byte: 64 for a key or a SHA-256, 128 for an Ed25519 signature.
// Code below dereferences Crypto::FromHex without a test because the text passed here first.
bool IsHex(std::string_view text, std::size_t length) {
  return text.size() == length &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Dot-separated numbers of at most 9 digits each, so each part fits an int and a version cannot
// smuggle a line into the signed text.
std::optional<std::vector<int>> VersionParts(std::string_view version) {
  if (version.empty() || version.size() > 64) return std::nullopt;
  std::vector<int> parts;
  for (const std::string& part : StringUtils::StringSplit(version, ".")) {
    // Nine digits reach at most 999999999, below the int limit of 2147483647, so std::stoi cannot
    // throw on a part that gets past this test.
    if (part.empty() || part.size() > 9 ||
        !std::all_of(part.begin(), part.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    parts.push_back(std::stoi(part));
  }
  return parts;
}

// The exact bytes a statement's signature covers.
std::string SignedText(const ContentSignature::Statement& s) {
  // Sign and Verify both build the text here, so changing a label, the order or a newline
  // invalidates the signatures already issued. The first line differs from the one in
  // EndorsedText, which keeps a signature over one kind of text from passing as the other.
  return StringUtils::LinkText("quorvel content list\nversion ", s.version, "\nsignedAt ", s.signedAt, "\nexpires ",
                               s.expires, "\nsha256 ", s.sha256, "\n");
}

// The key is lowered here so that signing and checking cover the same bytes whichever case the hex
// was written in.
std::string EndorsedText(std::string_view nextKeyHex) {
  return StringUtils::LinkText("quorvel next content key\n", Lower(nextKeyHex), "\n");
}

// `why` may be null when the caller does not want the reason.
bool Fail(std::string* why, std::string_view reason) {
  if (why) *why = reason;
  return false;
}

// The endorsement members: "key" (64 hex) and "keySignature" (128 hex), or neither.
struct Endorsement {
  std::string key;
  std::string keySignature;
};

// Has three results: nullopt for a malformed pair, an Endorsement with an empty key when neither
// member is present, and a filled one. Callers must therefore test key.empty() as well as the
// optional.
std::optional<Endorsement> ReadEndorsement(const JsonValue& object, std::string* why) {
  const std::optional<std::string> key = object.GetString("key");
  const std::optional<std::string> signature = object.GetString("keySignature");
  if (!key && !signature) return Endorsement{};
  if (!key || !signature || !IsHex(*key, 64) || !IsHex(*signature, 128)) {
    Fail(why, "its key endorsement is malformed");
    return std::nullopt;
  }
  return Endorsement{*key, *signature};
}

}  // namespace

std::optional<Bytes>& ContentSignature::Key() {
  // Decoded once, on the first call. Key returns a reference to this one object, which is how
  // SetPublicKeyForTests can replace what PublicKey later reports.
  static std::optional<Bytes> key = []() -> std::optional<Bytes> {
    auto bytes = Crypto::FromHex(Trimmed(QUORVEL_CONTENT_PUBLIC_KEY_VALUE));
    if (!bytes || bytes->size() != 32) return std::nullopt;
    return bytes;
  }();
  return key;
}

std::optional<Bytes> ContentSignature::PublicKey() { return Key(); }

void ContentSignature::SetPublicKeyForTests(std::optional<Bytes> key) { Key() = std::move(key); }

std::optional<ContentSignature::Statement> ContentSignature::Verify(ByteSpan list, std::string_view signatureFile,
                                                                    std::string* why) {
  const std::optional<Bytes> key = PublicKey();
  if (!key) {
    Fail(why, "this build has no content key");
    return std::nullopt;
  }
  return Verify(*key, list, signatureFile, why);
}

std::optional<ContentSignature::Statement> ContentSignature::Verify(ByteSpan publicKey, ByteSpan list,
                                                                    std::string_view signatureFile, std::string* why) {
  // Checked before parsing, so an oversized text is never handed to the JSON parser.
  if (signatureFile.size() > kMaxSignatureFile) {
    Fail(why, "it is too large to be a signature");
    return std::nullopt;
  }
  const std::optional<JsonValue> json = JsonValue::Parse(Trimmed(signatureFile));
  if (!json || !json->isObject()) {
    Fail(why, "it is not a signed statement");
    return std::nullopt;
  }
  Statement statement;
  // Absent members get values that the test below refuses: an empty version has no parts, -1 is a
  // negative time, and an empty hash or signature has the wrong length. One test then covers both
  // missing and malformed members.
  statement.version = json->GetString("version").value_or("");
  statement.signedAt = json->GetInt("signedAt").value_or(-1);
  statement.expires = json->GetInt("expires").value_or(-1);
  statement.sha256 = Lower(json->GetString("sha256").value_or(""));
  const std::string signature = json->GetString("signature").value_or("");
  if (!VersionParts(statement.version) || statement.signedAt < 0 || statement.signedAt > kMaxTime ||
      statement.expires < 0 || statement.expires > kMaxTime || !IsHex(statement.sha256, 64) || !IsHex(signature, 128)) {
    Fail(why, "its statement is incomplete or malformed");
    return std::nullopt;
  }
  // ReadEndorsement has already filled `why` when it fails. A statement without an endorsement
  // comes back with an empty key and goes on with the build's key.
  const std::optional<Endorsement> endorsement = ReadEndorsement(*json, why);
  if (!endorsement) return std::nullopt;
  Bytes signer(publicKey.begin(), publicKey.end());
  if (!endorsement->key.empty()) {
    // Signed by the next key: it counts only as far as the build's key vouches for it.
    const Bytes endorsementSignature = *Crypto::FromHex(endorsement->keySignature);
    // This is always checked with publicKey, so endorsement reaches one step only: an endorsed key
    // cannot vouch for a further one.
    if (!Crypto::Ed25519Verify(publicKey, AsBytes(EndorsedText(endorsement->key)), endorsementSignature)) {
      Fail(why, "its key is not endorsed by this build's key");
      return std::nullopt;
    }
    signer = *Crypto::FromHex(endorsement->key);
  }
  // The text is rebuilt from the parsed members, not taken from the file, so spacing and member
  // order in the JSON do not matter, but a changed version, time or hash makes this fail.
  if (!Crypto::Ed25519Verify(signer, AsBytes(SignedText(statement)), *Crypto::FromHex(signature))) {
    Fail(why, "its signature does not verify");
    return std::nullopt;
  }
  // The signature covers only the hash, so this comparison is what ties the statement to the list.
  // It is over exact bytes: the same entries with different spacing are another list.
  if (statement.sha256 != Sha256Hex(list)) {
    Fail(why, "it is the signature of another list");
    return std::nullopt;
  }
  return statement;
}

std::optional<std::string> ContentSignature::CheckOffer(const Statement& statement, const Offer& offer) {
  // The expiry second itself is already too late: with expires 1000, 999 passes and 1000 is
  // refused.
  if (offer.now >= statement.expires)
    return StringUtils::LinkText("its signature expired (at ", statement.expires, ", now ", offer.now, ")");
  // Compared as text, so "2.2" and "2.2.0" differ here although CompareVersions calls them equal.
  if (statement.version != offer.label)
    return StringUtils::LinkText("the version reply calls it ", offer.label, " but it is signed as ", statement.version);
  // A statement from Verify has a well-formed version, so for it a missing result can only come
  // from the installed version.
  const std::optional<int> order = CompareVersions(statement.version, offer.installedVersion);
  if (!order) return StringUtils::LinkText("the installed version ", offer.installedVersion, " cannot be compared");
  if (*order < 0)
    return StringUtils::LinkText("its version ", statement.version, " is older than the installed ", offer.installedVersion);
  // An equal version with the same hash passes, so the installed list can be offered again. With
  // no recorded hash there is nothing to compare, and the equal version passes too.
  if (*order == 0 && !offer.installedSha256.empty() && Lower(offer.installedSha256) != statement.sha256)
    return StringUtils::LinkText("it is signed as the installed version ", statement.version, " but differs from the installed list");
  return std::nullopt;
}

// Checks the options, reads the files and signs before writing anything, so an exception in any of
// those steps leaves the list and its ".sig" as they were.
void ContentSignature::Sign(const std::string& listPath, std::string_view privateKeyPem, const SignOptions& options) {
  if (!VersionParts(options.version))
    throw std::runtime_error(StringUtils::LinkText("the content version '", options.version, "' is not dot-separated numbers"));
  if (options.validSeconds <= 0 || options.validSeconds > kMaxTime)
    throw std::runtime_error("the validity must be a positive number of seconds");
  std::optional<JsonValue> endorsement;
  if (!options.endorsement.empty()) {
    endorsement = JsonValue::Parse(Trimmed(options.endorsement));
    std::string why;
    std::optional<Endorsement> read = endorsement && endorsement->isObject() ? ReadEndorsement(*endorsement, &why) : std::nullopt;
    // A JSON object with neither endorsement member reads as an empty Endorsement, so the key is
    // tested as well.
    if (!read || read->key.empty()) throw std::runtime_error("the endorsement is not one Endorse wrote");
    // Verify would check the statement with the endorsed key, so signing with any other private
    // key would give a file that fails there.
    if (Lower(read->key) != Crypto::ToHex(Crypto::Ed25519PublicKey(privateKeyPem), false))
      throw std::runtime_error("the endorsement is for another key than the signing key");
  }
  std::optional<MemoryStream> text = FileUtils::ReadFileByBytesFromLocal(listPath);
  if (!text) throw std::runtime_error(StringUtils::LinkText("cannot read ", listPath));
  std::optional<std::vector<ResInfo>> list =
      ResInfo::DecodeList(std::string_view(reinterpret_cast<const char*>(text->bytes().data()), text->bytes().size()));
  if (!list) throw std::runtime_error(StringUtils::LinkText(listPath, " is not a resource version list"));
  const std::size_t slash = listPath.find_last_of('/');
  // Entry names are relative to the list's own folder; a bare file name means the current one.
  const std::string folder = slash == std::string::npos ? std::string(".") : listPath.substr(0, slash);
  // Taken by reference because the digests are stored in the entries that EncodeList writes out
  // below.
  for (ResInfo& entry : *list) {
    std::optional<MemoryStream> file = FileUtils::ReadFileByBytesFromLocal(PathUtils::CombinePath(folder, entry.name));
    if (!file) throw std::runtime_error(StringUtils::LinkText("a listed file is missing: ", entry.name));
    entry.sha256 = Sha256Hex(file->bytes());
    for (ResPatch& patch : entry.patches) {
      std::optional<MemoryStream> bytes = FileUtils::ReadFileByBytesFromLocal(PathUtils::CombinePath(folder, patch.name));
      if (!bytes) throw std::runtime_error(StringUtils::LinkText("a listed patch is missing: ", patch.name));
      patch.sha256 = Sha256Hex(bytes->bytes());
    }
  }
  // This one string is both hashed and written. Any change to it after the hash is taken would
  // make Verify refuse the list.
  const std::string signedList = ResInfo::EncodeList(*list);
  Statement statement;
  statement.version = options.version;
  statement.signedAt = options.now.value_or(Now());
  statement.expires = statement.signedAt + options.validSeconds;
  statement.sha256 = Sha256Hex(AsBytes(signedList));
  JsonValue sig = JsonValue::Object();
  sig.Set("version", statement.version);
  sig.Set("signedAt", statement.signedAt);
  sig.Set("expires", statement.expires);
  sig.Set("sha256", statement.sha256);
  sig.Set("signature", Crypto::ToHex(Crypto::Ed25519Sign(privateKeyPem, AsBytes(SignedText(statement))), false));
  if (endorsement) {
    // Both members are known to be present, since ReadEndorsement accepted this object with a
    // non-empty key.
    sig.Set("key", Lower(*endorsement->GetString("key")));
    sig.Set("keySignature", Lower(*endorsement->GetString("keySignature")));
  }
  FileUtils::WriteAllText(listPath, signedList);
  FileUtils::WriteAllText(listPath + ".sig", sig.Dump());
}

std::string ContentSignature::Endorse(std::string_view currentPrivateKeyPem, ByteSpan nextPublicKey) {
  // 32 bytes become the 64 hex digits that ReadEndorsement asks for.
  if (nextPublicKey.size() != 32) throw std::runtime_error("the next key is not an Ed25519 public key");
  const std::string next = Crypto::ToHex(nextPublicKey, false);
  JsonValue endorsement = JsonValue::Object();
  endorsement.Set("key", next);
  endorsement.Set("keySignature",
                  Crypto::ToHex(Crypto::Ed25519Sign(currentPrivateKeyPem, AsBytes(EndorsedText(next))), false));
  return endorsement.Dump();
}

// For example "version.json?t=1#x" loses "#x" and becomes "version.json.sig?t=1".
std::string ContentSignature::SignatureUrl(std::string_view listUrl) {
  // A fragment is never sent; a query (a token, a cache key) goes on to the signature's request.
  listUrl = listUrl.substr(0, listUrl.find('#'));
  const std::size_t query = listUrl.find('?');
  if (query == std::string_view::npos) return StringUtils::LinkText(listUrl, ".sig");
  return StringUtils::LinkText(listUrl.substr(0, query), ".sig", listUrl.substr(query));
}

std::optional<int> ContentSignature::CompareVersions(std::string_view a, std::string_view b) {
  const auto left = VersionParts(a), right = VersionParts(b);
  if (!left || !right) return std::nullopt;
  for (std::size_t i = 0; i < std::max(left->size(), right->size()); ++i) {
    const int x = i < left->size() ? (*left)[i] : 0, y = i < right->size() ? (*right)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::int64_t ContentSignature::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string ContentSignature::Sha256Hex(ByteSpan data) { return Crypto::ToHex(Crypto::Sha256Digest(data), false); }

bool ContentSignature::IsTrustedUrl(std::string_view url, std::string_view apiUrl) {
  const std::string origin = Origin(url);
  if (origin.rfind("https://", 0) == 0) return true;
  // The empty test matters because two texts without "://" both have an empty origin and would
  // otherwise match.
  return !origin.empty() && origin == Origin(apiUrl);
}

}  // namespace quorvel
