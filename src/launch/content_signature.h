// ContentSignature: signed content updates. A publisher signs a statement about one resource
// version list with an Ed25519 key: the content version the list describes, when it was signed,
// when the signature expires, and the SHA-256 of the list's exact bytes. The statement travels
// beside the list as "<list>.sig" (one JSON object); the list itself keeps its form, and each of its
// entries carries the SHA-256 of its file, so shells that read lists unsigned read it as before.
// A shell built with a public key (QUORVEL_CONTENT_PUBLIC_KEY) refuses a list that is unsigned, whose
// statement fails, is expired, names another version than the version reply, is older than the
// installed content, or names the installed version with other bytes; and a file whose SHA-256
// differs. Built without one, nothing here is asked.
//
// Key rotation: the current key endorses the next one (Endorse); a statement signed by the next
// key carries that endorsement and verifies on shells that only know the current key, so shells
// built with the next key can ship before the current key is retired.
//
//   ContentSignature::Sign("content/2.2.0.1/version.json", privateKeyPem, {.version = "2.2.0.1"});  // tools
//   auto statement = ContentSignature::Verify(list, sigText, &why);                                 // shell
//   if (auto refusal = ContentSignature::CheckOffer(*statement, offer)) refuse(*refusal);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

namespace quorvel {

class ContentSignature {
 public:
  // What a ".sig" file states, once its signature verified.
  struct Statement {
    std::string version;       // the content version the list describes ("2.2.0.1")
    std::int64_t signedAt{0};  // seconds since 1970-01-01 UTC
    std::int64_t expires{0};   // seconds since 1970-01-01 UTC; refused from then on
    std::string sha256;        // of the list's exact bytes, lower-case hex
  };

  // The build's public key, 32 bytes; nullopt when the build has none.
  static std::optional<Bytes> PublicKey();
  static bool Required() { return PublicKey().has_value(); }
  // Replaces the build's key, so one test program covers shells with and without one.
  static void SetPublicKeyForTests(std::optional<Bytes> key);

  // The statement of `signatureFile` when it is signed by the build's key (or by a key the build's
  // key endorsed) and is about exactly `list`; nullopt with the reason in `why` otherwise.
  static std::optional<Statement> Verify(ByteSpan list, std::string_view signatureFile, std::string* why = nullptr);
  static std::optional<Statement> Verify(ByteSpan publicKey, ByteSpan list, std::string_view signatureFile,
                                         std::string* why = nullptr);

  // What the device is offered and what it holds, for CheckOffer.
  struct Offer {
    std::string label;             // the version reply's "version" for this list
    std::string installedVersion;  // GameConfig::Version()
    std::string installedSha256;   // the installed signed list's SHA-256; empty when none is recorded
    std::int64_t now{0};           // seconds since 1970-01-01 UTC
  };
  // Why a verified statement must not be acted on (expired, relabelled, older than the installed
  // content, the installed version with other bytes), or nullopt when it may.
  static std::optional<std::string> CheckOffer(const Statement& statement, const Offer& offer);

  struct SignOptions {
    std::string version;                   // the content version the list describes
    std::int64_t validSeconds{30 * 86400};  // from signing to expiry
    std::optional<std::int64_t> now{};      // signing time; the clock's when unset
    std::string endorsement{};              // Endorse's text when signing with an endorsed key
  };
  // Adds "sha256" to each entry of the list at `listPath` (and to each of its patches) from the file
  // beside it, rewrites the list
  // and writes "<listPath>.sig". Throws std::runtime_error (unreadable list, a listed file missing,
  // a version that is not dot-separated numbers, an endorsement of another key).
  static void Sign(const std::string& listPath, std::string_view privateKeyPem, const SignOptions& options);
  // The endorsement of `nextPublicKey` by the current key, as the text Sign takes.
  static std::string Endorse(std::string_view currentPrivateKeyPem, ByteSpan nextPublicKey);

  // Where a list's statement lies: the list's URL with ".sig" after its path, its query kept.
  static std::string SignatureUrl(std::string_view listUrl);
  // Compares dot-separated versions by number, part by part (missing parts count as 0); nullopt
  // when either is not such a version.
  static std::optional<int> CompareVersions(std::string_view a, std::string_view b);
  static std::int64_t Now();

  // Lower-case hex SHA-256, as lists carry it.
  static std::string Sha256Hex(ByteSpan data);
  // Content addresses accepted when a key is set: https, or the configured API host.
  static bool IsTrustedUrl(std::string_view url, std::string_view apiUrl);

 private:
  static std::optional<Bytes>& Key();
};

}  // namespace quorvel
