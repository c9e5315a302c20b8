/*
 * Checks the Crypto functions against published vectors where these exist, and by round trips or
 * by the shape of the result where the output is random. Vectors are kept as hex text: FromHex
 * turns them into bytes for the calls, and Hex turns results back for comparison, so a mismatch
 * prints readably. The AES tests share one fixed IV, which makes their output repeatable for a
 * given key. Refused input shows up in two ways: AES throws CryptoError, while Base64Decode
 * returns an empty optional.
 */
#include "platform/crypto/crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvel {
namespace {

Bytes FromHex(std::string_view hex) {
  Bytes out;
  // Takes two digits a step, so "6bc1" gives 0x6b and 0xc1; an odd digit at the end would be
  // dropped silently.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Lower case, because the expected digests below are written that way and are compared as text.
std::string Hex(ByteSpan data) { return Crypto::ToHex(data, false); }

const Bytes kIv = FromHex("000102030405060708090a0b0c0d0e0f");

// NIST SP 800-38A F.2: the first CBC block of each key size. With PKCS#7 a whole block of plain
// text gains a block of padding, so the first cipher block is NIST's and the total is 32 bytes.
TEST(CryptoTest, AesCbcMatchesNistVectors) {
  struct Case {
    const char* key;
    const char* firstBlock;
  };
  const Case cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
      {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "4f021db243bc633d7178183a9fa071e8"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  for (const Case& c : cases) {
    // The key's length alone selects the AES variant: 16, 24 or 32 bytes.
    const Bytes key = FromHex(c.key);
    const Bytes cipher = Crypto::AesCbcEncrypt(key, kIv, plain);
    ASSERT_EQ(cipher.size(), 32u) << c.key;
    EXPECT_EQ(Hex(ByteSpan(cipher).first(16)), c.firstBlock);
    EXPECT_EQ(Crypto::AesCbcDecrypt(key, kIv, cipher), plain);
  }
}

TEST(CryptoTest, AesCbcRoundTripsEveryKeySizeAndLength) {
  // Must stay at least 70 bytes long, the largest length taken from it below.
  const std::string text = "The quick brown fox jumps over the lazy dog, 中文 and more text to fill blocks.";
  for (std::size_t keySize : {16u, 24u, 32u}) {
    const Bytes key = Crypto::RandomBytes(keySize);
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 32u, 70u}) {
      const ByteSpan plain = AsBytes(text).first(length);
      const Bytes cipher = Crypto::AesCbcEncrypt(key, kIv, plain);
      // Padding adds 1 to 16 bytes, so a full block grows too: 15 gives 16, 16 gives 32 and 70
      // gives 80.
      EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
      EXPECT_EQ(Crypto::AesCbcDecrypt(key, kIv, cipher), Bytes(plain.begin(), plain.end()))
          << keySize << "/" << length;
    }
  }
}

TEST(CryptoTest, AesCbcRefusesBadInput) {
  const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const Bytes otherKey = FromHex("2b7e151628aed2a6abf7158809cf4f3d");
  // The 30 bytes of text leave two bytes of padding in the second block. A wrong key or a damaged
  // block shows when that padding comes out garbled, which could by chance still look valid, so
  // keys and text are fixed here instead of random.
  const Bytes cipher = Crypto::AesCbcEncrypt(key, kIv, AsBytes("attack at dawn, attack at dusk"));
  Bytes damaged = cipher;
  damaged.back() ^= 0x01;
  const Bytes truncated(cipher.begin(), cipher.end() - 1);

  EXPECT_THROW((void)Crypto::AesCbcDecrypt(otherKey, kIv, cipher), CryptoError);
  EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, kIv, damaged), CryptoError);
  EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, kIv, truncated), CryptoError);
  // Even an empty text encrypts to one block, so a cipher text of no bytes cannot be genuine.
  EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, kIv, Bytes{}), CryptoError);
  EXPECT_THROW((void)Crypto::AesCbcDecrypt(Bytes(15), kIv, cipher), CryptoError);
  EXPECT_THROW((void)Crypto::AesCbcEncrypt(Bytes(33), kIv, cipher), CryptoError);
  EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, Bytes(15), cipher), CryptoError);
  EXPECT_THROW((void)Crypto::AesCbcEncrypt(key, Bytes(17), cipher), CryptoError);
  // The message must name the IV, so that a caller can tell this error from one about the key.
  try {
    (void)Crypto::AesCbcDecrypt(key, Bytes(8), cipher);
    ADD_FAILURE() << "an 8-byte IV was taken";
  } catch (const CryptoError& e) {
    EXPECT_NE(std::string(e.what()).find("IV"), std::string::npos) << e.what();
  }
}

// RFC 1321 appendix A.5, split at several points to compare the incremental form with the whole.
TEST(CryptoTest, Md5MatchesRfc1321WholeAndIncremental) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // One object serves all cases and cuts, so any state left behind by Finish would spoil the next
  // digest.
  Md5 md5;
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    EXPECT_EQ(Hex(Crypto::Md5Digest(AsBytes(text))), c.digest);
    // The outer cuts make one of the two updates empty. The 80-byte text is cut at 26, so its
    // second update crosses MD5's 64-byte block boundary.
    for (std::size_t cut : {std::size_t{0}, text.size() / 3, text.size()}) {
      md5.Update(AsBytes(text.substr(0, cut)));
      md5.Update(AsBytes(text.substr(cut)));
      EXPECT_EQ(Hex(md5.Finish()), c.digest) << c.text << " cut at " << cut;  // Finish starts over
    }
  }
  md5.Update(AsBytes("abc"));
  md5.Reset();
  EXPECT_EQ(Hex(md5.Finish()), "d41d8cd98f00b204e9800998ecf8427e");
  md5.Update(AsBytes("ab"));
  // The move happens in mid-stream: "ab" must travel along for the added "c" to give the digest of
  // "abc".
  Md5 moved = std::move(md5);
  moved.Update(AsBytes("c"));
  EXPECT_EQ(Hex(moved.Finish()), "900150983cd24fb0d6963f7d28e17f72");
  md5.Update(AsBytes("a"));  // a moved-from digest starts over
  EXPECT_EQ(Hex(md5.Finish()), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(Crypto::ToHex(Crypto::Md5Digest(AsBytes("abc")), true), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptoTest, Sha1AndHmacSha1MatchPublishedVectors) {
  EXPECT_EQ(Hex(Crypto::Sha1Digest(AsBytes(""))), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Hex(Crypto::Sha1Digest(AsBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // At 56 bytes the message leaves no room in its 64-byte block for SHA-1's marker byte and 8-byte
  // length, so padding spills into a second block.
  EXPECT_EQ(Hex(Crypto::Sha1Digest(AsBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");

  // RFC 2202 section 3, cases 1, 2, 3 and 6 (a key longer than the block).
  struct Case {
    Bytes key;
    Bytes data;
    const char* mac;
  };
  const std::string larger = "Test Using Larger Than Block-Size Key - Hash Key First";
  const std::string jefe = "what do ya want for nothing?";
  // Parentheses and braces differ here: Bytes(20, 0x0b) is twenty equal bytes, while Bytes{20,
  // 0x0b} would be two.
  const Case cases[] = {
      {Bytes(20, 0x0b), Bytes{'H', 'i', ' ', 'T', 'h', 'e', 'r', 'e'}, "b617318655057264e28bc0b6fb378c8ef146be00"},
      {Bytes{'J', 'e', 'f', 'e'}, Bytes(jefe.begin(), jefe.end()), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {Bytes(80, 0xaa), Bytes(larger.begin(), larger.end()), "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Crypto::HmacSha1(c.key, c.data)), c.mac);
  EXPECT_EQ(Hex(Crypto::HmacSha1({}, {})), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

TEST(CryptoTest, Base64FollowsRfc4648AndDecodesStrictly) {
  // The last pair covers both symbols outside letters and digits: fb ff splits into 62, 63 and 60,
  // which are '+', '/' and '8'.
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Crypto::Base64Encode(AsBytes(plain)), encoded);
    const auto decoded = Crypto::Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
  }
  // Also refused are missing or misplaced padding, white space and the URL alphabet's '-'. In
  // "Zh==" the 'h' is 33, one more than the 'g' of "Zg==", and differs only in bits that belong to
  // no byte.
  for (std::string_view bad : {"Zg", "Zg=", "Zm9v\n", "Zm 9v", "Z===", "====", "Zg==Zg==", "Zm9-", "=Zg=",
                               "Zm9vYg=a", "Zm9vY===",
                               "Zh==", "Zm9=", "+/9="}) {  // padding bits set: another text for the same bytes
    EXPECT_EQ(Crypto::Base64Decode(bad), std::nullopt) << bad;
  }
}

TEST(CryptoTest, GuidsAreVersion4Text) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string guid = Crypto::NewGuid();
    // Stops the test on a wrong length, since positions 14 and 19 are read below without a check.
    ASSERT_EQ(guid.size(), 36u);
    for (std::size_t k = 0; k < guid.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(guid[k], '-') << guid;
      } else {
        EXPECT_NE(std::string_view("0123456789abcdef").find(guid[k]), std::string_view::npos) << guid;
      }
    }
    EXPECT_EQ(guid[14], '4') << guid;
    // The fourth group's first digit carries the variant in its top two bits, 10, which leaves 8,
    // 9, a and b.
    EXPECT_NE(std::string_view("89ab").find(guid[19]), std::string_view::npos) << guid;
    seen.insert(guid);
  }
  // Version 4 leaves 122 bits to chance, so a repeat within 50 points to a broken random source.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(Crypto::RandomBytes(0).size(), 0u);
  EXPECT_NE(Crypto::RandomBytes(32), Crypto::RandomBytes(32));
}

}  // namespace
}  // namespace quorvel
