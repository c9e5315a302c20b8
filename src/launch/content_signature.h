// ContentSignature: signed content updates. A publisher signs the exact bytes of a resource
// version list with an Ed25519 key; the signature travels beside the list as "<list>.sig" (128 hex
// digits) and each entry carries the SHA-256 of its file. A shell built with a public key
// (QUORVEL_CONTENT_PUBLIC_KEY, 64 hex digits) refuses a list that is unsigned or whose signature
// fails, and a file whose SHA-256 differs. Built without one, nothing here is asked.
//
//   ContentSignature::Sign("content/2.2.0.1/version.json", privateKeyPem);   // tools
//   if (ContentSignature::Required() && !ContentSignature::Verify(list, sig)) refuse();   // shell
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

namespace quorvel {

class ContentSignature {
 public:
  // The build's public key, 32 bytes; nullopt when the build has none (or it is not 64 hex digits).
  static std::optional<Bytes> PublicKey();
  static bool Required() { return PublicKey().has_value(); }
  // Replaces the build's key, so one test program covers shells with and without one.
  static void SetPublicKeyForTests(std::optional<Bytes> key);

  // Whether `signature` (the .sig file's text, surrounding white space ignored) is the build key's
  // signature of exactly `list`.
  static bool Verify(ByteSpan list, std::string_view signature);
  static bool Verify(ByteSpan publicKey, ByteSpan list, std::string_view signature);

  // Adds "sha256" to each entry of the list at `listPath` from the file beside it, rewrites the list
  // and writes "<listPath>.sig". Throws std::runtime_error (unreadable list, a listed file missing).
  static void Sign(const std::string& listPath, std::string_view privateKeyPem);

  // Lower-case hex SHA-256, as lists carry it.
  static std::string Sha256Hex(ByteSpan data);
  // Content addresses accepted when a key is set: https, or the configured API host.
  static bool IsTrustedUrl(std::string_view url, std::string_view apiUrl);

 private:
  static std::optional<Bytes>& Key();
};

}  // namespace quorvel
