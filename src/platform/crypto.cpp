/*
 * Wraps OpenSSL for AES-CBC, MD5, SHA-1, HMAC-SHA1 and random bytes, and adds its own Base64, hex
 * and GUID text. Both AES entry points run through one routine that picks the cipher from the key
 * length. The incremental Md5 keeps one OpenSSL context and sets it up again after each digest,
 * while the one-shot digests need no object. A failing OpenSSL call becomes a CryptoError, but
 * malformed Base64 gives nullopt.
 */
#include "platform/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace quorvel {

namespace {

// Takes the oldest entry of the thread's OpenSSL error queue and drops the rest, so a later
// failure does not report a leftover of this one.
std::string OpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown OpenSSL error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

const EVP_CIPHER* AesCbcFor(std::size_t keyLength) {
  switch (keyLength) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default:
      throw CryptoError("AES key must be 16, 24 or 32 bytes, not " + std::to_string(keyLength));
  }
}

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

Bytes AesCbc(ByteSpan key, ByteSpan iv, ByteSpan input, bool encrypt) {
  const EVP_CIPHER* cipher = AesCbcFor(key.size());
  if (iv.size() != 16) throw CryptoError("AES IV must be 16 bytes, not " + std::to_string(iv.size()));
  // Only decryption needs whole blocks; plain text may have any length, even zero, because the
  // padding fills the last block.
  if (!encrypt && (input.empty() || input.size() % 16 != 0)) {
    throw CryptoError("AES cipher text of " + std::to_string(input.size()) +
                      " bytes is not a whole number of 16-byte blocks");
  }
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    throw CryptoError("AES set-up failed: " + OpenSslError());
  }
  // One spare block: padding adds 1 to 16 bytes on encryption, so 16 bytes of input become 32.
  Bytes out(input.size() + 16);
  int written = 0;
  // EVP lengths are int; the inputs here (assemblies, records) are far below 2 GB.
  if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    throw CryptoError("AES failed: " + OpenSslError());
  }
  int tail = 0;
  // Writes the last block, behind what the update wrote. On decryption this is where the padding
  // is checked and removed.
  if (EVP_CipherFinal_ex(context.get(), out.data() + written, &tail) != 1) {
    // The message below is fixed, so the queue is emptied here to keep this error out of the next
    // OpenSslError().
    ERR_clear_error();
    throw CryptoError("AES decryption failed: bad padding (wrong key or IV, or damaged cipher text)");
  }
  // Cuts the buffer to the real length. 20 plain bytes give 16 from the update and 16 from the
  // final call, so 32 of the 36 reserved; decrypting those gives 16 + 4 = 20.
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace

struct Md5::Impl {
  EVP_MD_CTX* context{EVP_MD_CTX_new()};
  ~Impl() { EVP_MD_CTX_free(context); }
};

Md5::Md5() : m_impl(std::make_unique<Impl>()) { Reset(); }
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Reset() {
  if (!m_impl) m_impl = std::make_unique<Impl>();  // a moved-from object starts over
  // Initialising an existing context again discards whatever was hashed so far, so one context
  // serves many digests.
  if (!m_impl->context || EVP_DigestInit_ex(m_impl->context, EVP_md5(), nullptr) != 1) {
    throw CryptoError("MD5 set-up failed: " + OpenSslError());
  }
}

void Md5::Update(ByteSpan data) {
  // m_impl is null after a move; Reset() builds a new context, and the digest starts from nothing.
  if (!m_impl) Reset();
  if (EVP_DigestUpdate(m_impl->context, data.data(), data.size()) != 1) {
    throw CryptoError("MD5 failed: " + OpenSslError());
  }
}

std::array<std::uint8_t, 16> Md5::Finish() {
  std::array<std::uint8_t, 16> digest{};
  if (!m_impl) Reset();
  if (EVP_DigestFinal_ex(m_impl->context, digest.data(), nullptr) != 1) {
    throw CryptoError("MD5 failed: " + OpenSslError());
  }
  // A finalised context takes no more data until it is initialised again, so this must come before
  // the next Update().
  Reset();
  return digest;
}

namespace Crypto {

Bytes AesCbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipherText) { return AesCbc(key, iv, cipherText, false); }
Bytes AesCbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plainText) { return AesCbc(key, iv, plainText, true); }

std::array<std::uint8_t, 16> Md5Digest(ByteSpan data) {
  std::array<std::uint8_t, 16> digest{};
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_md5(), nullptr) != 1) {
    throw CryptoError("MD5 failed: " + OpenSslError());
  }
  return digest;
}

std::array<std::uint8_t, 20> Sha1Digest(ByteSpan data) {
  std::array<std::uint8_t, 20> digest{};
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_sha1(), nullptr) != 1) {
    throw CryptoError("SHA-1 failed: " + OpenSslError());
  }
  return digest;
}

std::array<std::uint8_t, 20> HmacSha1(ByteSpan key, ByteSpan data) {
  std::array<std::uint8_t, 20> digest{};
  unsigned int length = 0;
  // OpenSSL reads a null key pointer as "no key given"; an empty key is a valid HMAC key.
  static const std::uint8_t kEmpty = 0;
  // The length argument stays 0 for an empty key; only the pointer is replaced.
  if (!HMAC(EVP_sha1(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()), data.data(),
            data.size(), digest.data(), &length)) {
    throw CryptoError("HMAC-SHA1 failed: " + OpenSslError());
  }
  return digest;
}

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character, or -1 outside the alphabet. '=' gives -1 too, which is how the
// decoder refuses misplaced padding.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(ByteSpan data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Three bytes make 24 bits, read as four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5, 46,
  // which is "TWFu".
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += kBase64Alphabet[(n >> 6) & 63];
    out += kBase64Alphabet[n & 63];
  }
  const std::size_t rest = data.size() - i;
  // One byte left gives two characters and "==", two bytes give three and "=": "M" becomes "TQ==",
  // "Ma" becomes "TWE=".
  if (rest > 0) {
    const std::uint32_t n = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group, and a '=' in third place only when the fourth is one
    // too. "TQ=A" therefore has padding 0 and fails on its '='.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t n = 0;
    for (int k = 0; k < 4 - padding; ++k) {
      const int value = Base64Value(text[i + k]);
      if (value < 0) return std::nullopt;
      n |= static_cast<std::uint32_t>(value) << (18 - 6 * k);
    }
    // Strict means one text per byte string: the bits the padding leaves over must be zero.
    if ((padding == 2 && (n & 0xFFFF) != 0) || (padding == 1 && (n & 0xFF) != 0)) return std::nullopt;
    // "TQ==" gives n = 0x4D0000 and the single byte 0x4D; "TR==" gives 0x4D1000, whose leftover
    // bits had it refused above.
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

std::string ToHex(ByteSpan data, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

Bytes RandomBytes(std::size_t count) {
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    throw CryptoError("no random bytes: " + OpenSslError());
  }
  return out;
}

std::string NewGuid() {
  // 128 random bits, of which the next two steps fix six; b[6] = 0xAB becomes 0x4B and b[8] = 0xFF
  // becomes 0xBF.
  Bytes b = RandomBytes(16);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string hex = ToHex(b, false);
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

}  // namespace Crypto
}  // namespace quorvel
