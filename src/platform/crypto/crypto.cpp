/*
 * Implements ciphers, digests, signatures, random bytes and text encodings on top of OpenSSL.
 * Digest algorithms are looked up once and shared by the one-shot functions, the HMAC and the
 * incremental Md5 and Sha256, which both pass their context to DigestContext. Ed25519 private keys
 * travel as PEM text and are parsed again for each use. OpenSSL objects that are created per call
 * sit in owning pointers, so a throw frees them. Failing OpenSSL calls throw CryptoError with text
 * from the thread's error queue, but a failed verification returns false and malformed text gives
 * nullopt.
 */
#include "platform/crypto/crypto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace quorvel {

namespace {

// Reads the oldest queued error of this thread, then empties the queue; what is left in it would
// otherwise turn up in the text of an unrelated later failure.
std::string OpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown OpenSSL error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// The key length alone selects AES-128, AES-192 or AES-256; another length throws before any
// context is created.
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

// Shared by both directions. PKCS#7 padding is OpenSSL's default for a new context, so nothing
// here switches it on.
Bytes AesCbc(ByteSpan key, ByteSpan iv, ByteSpan input, bool encrypt) {
  const EVP_CIPHER* cipher = AesCbcFor(key.size());
  if (iv.size() != 16) throw CryptoError("AES IV must be 16 bytes, not " + std::to_string(iv.size()));
  // CBC cipher text with padding holds at least one block, even for empty plain text, so empty
  // input is refused on decryption only.
  if (!encrypt && (input.empty() || input.size() % 16 != 0)) {
    throw CryptoError("AES cipher text of " + std::to_string(input.size()) +
                      " bytes is not a whole number of 16-byte blocks");
  }
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    throw CryptoError("AES set-up failed: " + OpenSslError());
  }
  // Room for the padding, which is a full block when the input already ends on a block boundary:
  // 32 bytes in, 48 out.
  Bytes out(input.size() + 16);
  int written = 0;
  // EVP lengths are int; the inputs here (assemblies, records) are far below 2 GB.
  if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    throw CryptoError("AES failed: " + OpenSslError());
  }
  // The update may hold back a block, since on decryption the last one must have its padding
  // removed; the final call delivers the rest at offset `written`.
  int tail = 0;
  if (EVP_CipherFinal_ex(context.get(), out.data() + written, &tail) != 1) {
    // This error has a text of its own, so the queued OpenSSL entry is dropped and not left for
    // the next caller of OpenSslError().
    ERR_clear_error();
    throw CryptoError("AES decryption failed: bad padding (wrong key or IV, or damaged cipher text)");
  }
  // Both parts together are the true size. Decrypting 32 bytes that hold 20 gives 16 + 4, and the
  // unused end of the buffer goes.
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace

namespace {
// The algorithms fetched once: the legacy EVP_md5() style handles make OpenSSL 3 look the
// implementation up again on every digest, a tenth of the cost of hashing a small file.
const EVP_MD* Fetched(const char* name, const EVP_MD* legacy) {
  // Null library context and property query mean OpenSSL's defaults. When the fetch gives nothing,
  // the legacy handle serves in its place.
  const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);  // kept for the process
  return md ? md : legacy;
}
const EVP_MD* Md5Algorithm() {
  // A function-local static is initialised at the first call, once even with several threads, so
  // later digests only read the pointer.
  static const EVP_MD* md = Fetched("MD5", EVP_md5());
  return md;
}
const EVP_MD* Sha256Algorithm() {
  static const EVP_MD* md = Fetched("SHA256", EVP_sha256());
  return md;
}
const EVP_MD* Sha1Algorithm() {
  static const EVP_MD* md = Fetched("SHA1", EVP_sha1());
  return md;
}
}  // namespace

// One incremental digest of OpenSSL's; Md5 and Sha256 are this with their algorithm.
struct DigestContext {
  EVP_MD_CTX* context{EVP_MD_CTX_new()};
  ~DigestContext() { EVP_MD_CTX_free(context); }

  // These functions take the owner's unique_ptr by reference because they may have to fill it: it
  // is null in a new object and after a move. `name` is used only in error texts.
  static void Reset(std::unique_ptr<DigestContext>& self, const EVP_MD* md, const char* name) {
    if (!self) self = std::make_unique<DigestContext>();  // a moved-from object starts over
    // Initialising again drops data already hashed, so Reset in the middle of a digest abandons
    // it.
    if (!self->context || EVP_DigestInit_ex(self->context, md, nullptr) != 1) {
      throw CryptoError(std::string(name) + " set-up failed: " + OpenSslError());
    }
  }
  static void Update(std::unique_ptr<DigestContext>& self, const EVP_MD* md, const char* name, ByteSpan data) {
    if (!self) Reset(self, md, name);
    if (EVP_DigestUpdate(self->context, data.data(), data.size()) != 1) {
      throw CryptoError(std::string(name) + " failed: " + OpenSslError());
    }
  }
  // `out` must have room for the whole digest of `md`, 16 bytes for MD5 and 32 for SHA-256; no
  // length is checked here.
  static void Finish(std::unique_ptr<DigestContext>& self, const EVP_MD* md, const char* name, std::uint8_t* out) {
    if (!self) Reset(self, md, name);
    if (EVP_DigestFinal_ex(self->context, out, nullptr) != 1) {
      throw CryptoError(std::string(name) + " failed: " + OpenSslError());
    }
    // Finalising ends the context's use until it is initialised again; without this the next
    // Update would fail.
    Reset(self, md, name);
  }
};

// m_impl starts out null, and this Reset creates the context.
Md5::Md5() { Reset(); }
// Defaulted here and not in the header, which only declares DigestContext: the unique_ptr needs
// the complete type to delete it.
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Reset() { DigestContext::Reset(m_impl, Md5Algorithm(), "MD5"); }
void Md5::Update(ByteSpan data) { DigestContext::Update(m_impl, Md5Algorithm(), "MD5", data); }
std::array<std::uint8_t, 16> Md5::Finish() {
  std::array<std::uint8_t, 16> digest{};
  DigestContext::Finish(m_impl, Md5Algorithm(), "MD5", digest.data());
  return digest;
}

Sha256::Sha256() { Reset(); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Reset() { DigestContext::Reset(m_impl, Sha256Algorithm(), "SHA-256"); }
void Sha256::Update(ByteSpan data) { DigestContext::Update(m_impl, Sha256Algorithm(), "SHA-256", data); }
std::array<std::uint8_t, 32> Sha256::Finish() {
  std::array<std::uint8_t, 32> digest{};
  DigestContext::Finish(m_impl, Sha256Algorithm(), "SHA-256", digest.data());
  return digest;
}

namespace Crypto {

Bytes AesCbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipherText) { return AesCbc(key, iv, cipherText, false); }
Bytes AesCbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plainText) { return AesCbc(key, iv, plainText, true); }

std::array<std::uint8_t, 16> Md5Digest(ByteSpan data) {
  std::array<std::uint8_t, 16> digest{};
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, Md5Algorithm(), nullptr) != 1) {
    throw CryptoError("MD5 failed: " + OpenSslError());
  }
  return digest;
}

std::array<std::uint8_t, 20> Sha1Digest(ByteSpan data) {
  std::array<std::uint8_t, 20> digest{};
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, Sha1Algorithm(), nullptr) != 1) {
    throw CryptoError("SHA-1 failed: " + OpenSslError());
  }
  return digest;
}

std::array<std::uint8_t, 20> HmacSha1(ByteSpan key, ByteSpan data) {
  std::array<std::uint8_t, 20> digest{};
  unsigned int length = 0;
  // OpenSSL reads a null key pointer as "no key given"; an empty key is a valid HMAC key.
  static const std::uint8_t kEmpty = 0;
  // An empty key passes a valid pointer with length 0. The digest is 20 bytes by definition of
  // SHA-1, so `length` is not looked at afterwards.
  if (!HMAC(Sha1Algorithm(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()), data.data(),
            data.size(), digest.data(), &length)) {
    throw CryptoError("HMAC-SHA1 failed: " + OpenSslError());
  }
  return digest;
}

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to 0..63, or to -1 for anything else, '=' included; callers must test for the
// -1 before shifting.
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
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += kBase64Alphabet[(n >> 6) & 63];
    out += kBase64Alphabet[n & 63];
  }
  const std::size_t rest = data.size() - i;
  // The missing bytes count as zero bits and '=' marks them: one byte 0x4D gives indexes 19 and
  // 16, so "TQ==".
  if (rest > 0) {
    const std::uint32_t n = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Works in groups of four characters. Empty text is valid and gives empty bytes, while line breaks
// and spaces are refused like other foreign characters.
std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Gives 0, 1 or 2, and 0 for each group but the last. A '=' that is not counted here reaches
    // Base64Value and fails.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t n = 0;
    for (int k = 0; k < 4 - padding; ++k) {
      const int value = Base64Value(text[i + k]);
      if (value < 0) return std::nullopt;
      // The four characters land at bits 18, 12, 6 and 0, so the first byte is the top one of the
      // 24.
      n |= static_cast<std::uint32_t>(value) << (18 - 6 * k);
    }
    // Strict means one text per byte string: the bits the padding leaves over must be zero.
    if ((padding == 2 && (n & 0xFFFF) != 0) || (padding == 1 && (n & 0xFF) != 0)) return std::nullopt;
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
  Bytes b = RandomBytes(16);
  // Only the high half of byte 6 changes, so the third group starts with 4; byte 8 makes the
  // fourth start with 8, 9, a or b.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string hex = ToHex(b, false);
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

}  // namespace Crypto
}  // namespace quorvel

// ---- Ed25519 signatures, SHA-256 of whole buffers, hex decoding

namespace quorvel {

namespace {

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

// Accepts both cases; -1 marks a character that is not a hex digit.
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
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, Sha256Algorithm(), nullptr) != 1) {
    throw CryptoError("SHA-256 failed: " + OpenSslError());
  }
  return digest;
}

Ed25519KeyPair Ed25519Generate() {
  std::unique_ptr<EVP_PKEY_CTX, KeyContextDeleter> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EVP_PKEY* raw = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &raw) != 1) {
    throw CryptoError("Ed25519 key generation failed: " + OpenSslError());
  }
  // Takes ownership at once, so the throws below do not leak the key.
  Key key(raw);
  Ed25519KeyPair pair;
  // Goes in as the room available and comes back as the bytes written, hence the comparison after
  // the call.
  std::size_t length = pair.publicKey.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), pair.publicKey.data(), &length) != 1 || length != pair.publicKey.size()) {
    throw CryptoError("Ed25519 public key export failed: " + OpenSslError());
  }
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
  // The null cipher and passphrase arguments write the PEM without encryption.
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw CryptoError("Ed25519 private key export failed: " + OpenSslError());
  }
  char* text = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &text);
  // `text` points into the BIO's own memory and has no terminating zero, so it is copied by size
  // while the BIO still lives.
  pair.privateKeyPem.assign(text, static_cast<std::size_t>(size));
  return pair;
}

namespace {
Key ReadEd25519PrivateKey(std::string_view privateKeyPem) {
  // The BIO reads the caller's text in place without a copy; the text is needed only until the key
  // is parsed.
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  // PEM can hold other kinds of key, so the type is checked too; the null test comes first because
  // the type is read from the key.
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) throw CryptoError("not an Ed25519 private key: " + OpenSslError());
  return key;
}
}  // namespace

std::array<std::uint8_t, 32> Ed25519PublicKey(std::string_view privateKeyPem) {
  const Key key = ReadEd25519PrivateKey(privateKeyPem);
  std::array<std::uint8_t, 32> publicKey{};
  std::size_t length = publicKey.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), publicKey.data(), &length) != 1 || length != publicKey.size())
    throw CryptoError("Ed25519 public key export failed: " + OpenSslError());
  return publicKey;
}

std::array<std::uint8_t, 64> Ed25519Sign(std::string_view privateKeyPem, ByteSpan message) {
  const Key key = ReadEd25519PrivateKey(privateKeyPem);
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  std::array<std::uint8_t, 64> signature{};
  std::size_t length = signature.size();
  // The digest argument is null because Ed25519 does its own hashing. It also needs the whole
  // message in one call, so there is no update step.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) != 1 ||
      length != signature.size()) {
    throw CryptoError("Ed25519 signing failed: " + OpenSslError());
  }
  return signature;
}

bool Ed25519Verify(ByteSpan publicKey, ByteSpan message, ByteSpan signature) {
  // Wrong lengths end here, before OpenSSL is given the pointers.
  if (publicKey.size() != 32 || signature.size() != 64) return false;
  Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  // Only 1 means a valid signature; OpenSSL reports a mismatch or an error with other values, so
  // the result must not be used as a plain truth value.
  const bool good = key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                    EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
  // A refused key or signature can leave queued errors, which a later OpenSslError() on this
  // thread would report as its own.
  ERR_clear_error();
  return good;
}

// Two digits make a byte, high half first: "4a" is 4 * 16 + 10 = 74. One bad digit discards the
// whole result, and empty text gives empty bytes.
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
