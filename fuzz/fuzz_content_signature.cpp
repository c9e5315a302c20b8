// A list's signed statement (the ".sig" beside it): read and checked against a fixed key and list,
// and its text taken as a version and as a list URL, as the shell takes the reply's.
#include <array>

#include "fuzz_input.h"
#include "launch/content_signature.h"
#include "platform/crypto/crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  static const std::array<std::uint8_t, 32> key{};
  const std::string_view text = fuzz::Text(data, size);
  std::string why;
  if (const auto statement = ContentSignature::Verify(key, AsBytes(std::string_view("[]")), text, &why))
    (void)ContentSignature::CheckOffer(*statement, {statement->version, "2.2.0.1", "", 0});
  (void)ContentSignature::CompareVersions(text, "2.2.0.1");
  (void)ContentSignature::SignatureUrl(text);
  return 0;
}
