// Cryptography and encodings: AES-CBC with PKCS#7 padding, MD5 and SHA-256 (whole and
// incremental), SHA-1, HMAC-SHA1, Ed25519 signatures, Base64, hex, random bytes and random GUIDs.
//
//   Bytes plain = Crypto::AesCbcDecrypt(key, iv, cipherText);   // throws CryptoError on bad padding
//   Md5 md5; md5.Update(batch1); md5.Update(batch2); std::string hex = Crypto::ToHex(md5.Finish(), true);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"

namespace quorvel {

inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A cipher refused its input: wrong key or IV length, bad padding, a truncated block.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DigestContext;

// Incremental MD5, for digests computed while data arrives.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(Md5&&) noexcept;
  Md5& operator=(Md5&&) noexcept;
  void Update(ByteSpan data);
  [[nodiscard]] std::array<std::uint8_t, 16> Finish();  // the digest; the object starts over afterwards
  void Reset();

 private:
  std::unique_ptr<DigestContext> m_impl;
};

// Incremental SHA-256, likewise.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;
  void Update(ByteSpan data);
  [[nodiscard]] std::array<std::uint8_t, 32> Finish();
  void Reset();

 private:
  std::unique_ptr<DigestContext> m_impl;
};

// An Ed25519 key pair: the private key as PEM text (PKCS#8), the public key as its 32 raw bytes.
struct Ed25519KeyPair {
  std::string privateKeyPem;
  std::array<std::uint8_t, 32> publicKey{};
};

namespace Crypto {

// AES in CBC mode with PKCS#7 padding; the key is 16, 24 or 32 bytes, the IV 16 bytes.
[[nodiscard]] Bytes AesCbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipherText);
[[nodiscard]] Bytes AesCbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plainText);

[[nodiscard]] std::array<std::uint8_t, 16> Md5Digest(ByteSpan data);
[[nodiscard]] std::array<std::uint8_t, 20> Sha1Digest(ByteSpan data);
[[nodiscard]] std::array<std::uint8_t, 20> HmacSha1(ByteSpan key, ByteSpan data);

[[nodiscard]] std::string Base64Encode(ByteSpan data);
// Strict decoding (standard alphabet, padding required, unused bits zero); nullopt on malformed text.
[[nodiscard]] std::optional<Bytes> Base64Decode(std::string_view text);

[[nodiscard]] std::string ToHex(ByteSpan data, bool upperCase);

[[nodiscard]] std::array<std::uint8_t, 32> Sha256Digest(ByteSpan data);

// Ed25519 signatures. Generate and Sign throw CryptoError; Verify is false for a malformed key or
// signature as for a wrong one.
[[nodiscard]] Ed25519KeyPair Ed25519Generate();
[[nodiscard]] std::array<std::uint8_t, 64> Ed25519Sign(std::string_view privateKeyPem, ByteSpan message);
[[nodiscard]] bool Ed25519Verify(ByteSpan publicKey, ByteSpan message, ByteSpan signature);
// The public half of a PEM private key; throws CryptoError when it is not an Ed25519 key.
[[nodiscard]] std::array<std::uint8_t, 32> Ed25519PublicKey(std::string_view privateKeyPem);
// Hex digits (either case) to bytes; nullopt for an odd length or a character that is not a digit.
[[nodiscard]] std::optional<Bytes> FromHex(std::string_view hex);

// Cryptographically strong random bytes.
[[nodiscard]] Bytes RandomBytes(std::size_t count);
// A new random (version 4) GUID in its standard text form: 8-4-4-4-12 lower-case hex digits.
[[nodiscard]] std::string NewGuid();

}  // namespace Crypto
}  // namespace quorvel
