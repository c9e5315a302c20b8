// The resource list's journal ("version.journal" beside version.json), replayed at load: torn and
// damaged lines are skipped, the list only gains or updates entries, the journal is folded away, and
// the folded list reads back the same.
#include <filesystem>
#include <string>

#include "core/content_location.h"
#include "fuzz_engine.h"
#include "fuzz_input.h"
#include "launch/resource_data.h"
#include "platform/crypto/crypto.h"

namespace {

// The first input byte chooses: bit 0, the target seals each line itself (so the fuzzer reaches the
// entry decoder behind the line check); bit 1, there is no version.json to fold into.
std::string Sealed(std::string_view text) {
  using namespace quorvel;
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      out += text;  // left torn
      break;
    }
    const std::string_view entry = text.substr(0, end);
    out.append(entry).append("\t").append(Crypto::ToHex(Crypto::Md5Digest(AsBytes(entry)), false).substr(0, 8)).append("\n");
    text.remove_prefix(end + 1);
  }
  return out;
}

constexpr std::string_view kList =
    R"([{"name":"a.png","md5":"0cc175b9c0f1b6a831c399e269772661","size":1},)"
    R"({"name":"sub/b.txt","md5":"92eb5ffee6ae2fec3ad71c777531578f","size":2,"sha256":"3e23e8160039594a33894f6564e1b1348bbd7a0088d42c4acb73eeaed59c009d"}])";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  if (size == 0) return 0;
  (void)fuzz::TheEngine();
  const std::filesystem::path folder = ContentLocation::CurrentFolder();
  const std::string_view body = fuzz::Text(data + 1, size - 1);
  const bool withList = (data[0] & 2) == 0;
  std::error_code ec;
  std::filesystem::remove(folder / "version.json", ec);
  if (withList) fuzz::WriteFile(folder / "version.json", kList);
  fuzz::WriteFile(folder / "version.journal", (data[0] & 1) ? Sealed(body) : std::string(body));

  ResourceData local;
  local.Load("Quorvel");
  // An empty journal may stay: it holds nothing to fold.
  fuzz::Require(fuzz::ReadFile(folder / "version.journal").empty(), "the journal outlived its load");
  const auto& list = local.ResourceDatas();
  if (withList) {
    fuzz::Require(list.has_value(), "the list went missing over a journal");
    static const std::vector<ResInfo> kBase = *ResInfo::DecodeList(kList);
    for (const ResInfo& base : kBase) {
      bool kept = false;
      for (const ResInfo& entry : *list) kept = kept || entry.name == base.name;
      fuzz::Require(kept, "replaying the journal dropped an entry");
    }
  }
  ResourceData again;
  again.Load("Quorvel");
  fuzz::Require(again.ResourceDatas().has_value() == list.has_value(), "the folded list reads back otherwise");
  if (list)
    fuzz::Require(ResInfo::EncodeList(*again.ResourceDatas()) == ResInfo::EncodeList(*list), "the folded list reads back otherwise");
  return 0;
}
