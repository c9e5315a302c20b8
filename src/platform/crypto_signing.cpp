// Ed25519 signatures, SHA-256 of whole buffers and hex decoding, over OpenSSL.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "platform/crypto.h"

namespace quorvel {

namespace {

// Takes the oldest code from OpenSSL's per-thread error queue, then empties the queue so that a
// later failure does not report a leftover from this one. The queue may hold nothing, for instance
// when the failed test was made here on a length or a key type; the fallback text covers that.
std::string LastError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown OpenSSL error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct KeyContextDeleter {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// Yields -1 for anything but a hex digit, which FromHex tests for; 'f' gives 102 - 97 + 10 = 15.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace Crypto {

std::array<std::uint8_t, 32> Sha256Digest(ByteSpan data) {
  std::array<std::uint8_t, 32> digest{};
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    throw CryptoError("SHA-256 failed: " + LastError());
  }
  return digest;
}

Ed25519KeyPair Ed25519Generate() {
  std::unique_ptr<EVP_PKEY_CTX, KeyContextDeleter> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EVP_PKEY* raw = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &raw) != 1) {
    throw CryptoError("Ed25519 key generation failed: " + LastError());
  }
  // From here the key is owned, so the throws below free it.
  Key key(raw);
  Ed25519KeyPair pair;
  // Goes in as the room available and comes back as the bytes written, hence the second comparison
  // with the array's size.
  std::size_t length = pair.publicKey.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), pair.publicKey.data(), &length) != 1 || length != pair.publicKey.size()) {
    throw CryptoError("Ed25519 public key export failed: " + LastError());
  }
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw CryptoError("Ed25519 private key export failed: " + LastError());
  }
  // BIO_get_mem_data lends a pointer into the BIO's own buffer, without a terminating zero to rely
  // on. The text is therefore copied by its size while bio is still alive.
  char* text = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &text);
  pair.privateKeyPem.assign(text, static_cast<std::size_t>(size));
  return pair;
}

std::array<std::uint8_t, 64> Ed25519Sign(std::string_view privateKeyPem, ByteSpan message) {
  // The BIO reads the caller's characters in place. A null BIO or text that does not parse leaves
  // key null, which ends in the same CryptoError as a key of another type.
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) throw CryptoError("not an Ed25519 private key: " + LastError());
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  std::array<std::uint8_t, 64> signature{};
  std::size_t length = signature.size();
  // Ed25519 does its own hashing, so no digest is named and the whole message goes through the
  // one-shot call; OpenSSL offers no piecewise update for it.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) != 1 ||
      length != signature.size()) {
    throw CryptoError("Ed25519 signing failed: " + LastError());
  }
  return signature;
}

bool Ed25519Verify(ByteSpan publicKey, ByteSpan message, ByteSpan signature) {
  // OpenSSL is handed nothing but a 32-byte key and a 64-byte signature.
  if (publicKey.size() != 32 || signature.size() != 64) return false;
  Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  const bool good = key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                    EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
  // A rejected key or signature leaves entries in the error queue. Without this, the next
  // LastError on this thread could blame an unrelated operation for them.
  ERR_clear_error();
  return good;
}

// Each byte takes two digits, the high one first: "1F" gives 1 * 16 + 15 = 31. Empty text is well
// formed and gives an empty result, not nullopt.
std::optional<Bytes> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return out;
}

}  // namespace Crypto
}  // namespace quorvel
