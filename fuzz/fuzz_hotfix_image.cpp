// The hot-fix assembly as downloaded: decrypted with the build's key, then the image checks that
// run before the script runtime sees it.
#include "fuzz_input.h"
#include "hotfix/hotfix_settings.h"
#include "platform/crypto/crypto.h"
#include "platform/script/assembly_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const ByteSpan input(data, size);
  (void)AssemblyCheck::FindProblem(input);
  try {
    const std::string_view key = HotFixSettings::Key(), iv = HotFixSettings::Iv();
    const Bytes plain = Crypto::AesCbcDecrypt(AsBytes(key), AsBytes(iv), input);
    (void)AssemblyCheck::FindProblem(plain);
  } catch (const CryptoError&) {
  }
  (void)Crypto::Base64Decode(fuzz::Text(data, size));
  return 0;
}
