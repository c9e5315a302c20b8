// What signed content and the stored hot-fix check add to a start: verifying the signature of a
// resource list (2,000 and 100,000 entries), and checking a 4 MiB hot-fix file against its record
// (MD5 alone, as every start does, and MD5 plus SHA-256, as a signed list's record asks). The start-up's
// own share to set them against is bench_cold_start's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launch/content_signature.h"
#include "launch/res_info.h"
#include "platform/crypto/crypto.h"

namespace quorvel {
namespace {

std::string ListOf(int entries) {
  std::vector<ResInfo> list;
  for (int i = 0; i < entries; ++i)
    list.push_back({"lessons/unit" + std::to_string(i) + ".json", std::string(32, 'A'), 16384,
                    std::string(64, 'b')});
  return ResInfo::EncodeList(list);
}

void BM_VerifySignedList(benchmark::State& state) {
  const Ed25519KeyPair key = Crypto::Ed25519Generate();
  const std::string list = ListOf(static_cast<int>(state.range(0)));
  const std::string signature = Crypto::ToHex(Crypto::Ed25519Sign(key.privateKeyPem, AsBytes(list)), false);
  for (auto _ : state) benchmark::DoNotOptimize(ContentSignature::Verify(key.publicKey, AsBytes(list), signature));
  state.counters["list_bytes"] = static_cast<double>(list.size());
}
BENCHMARK(BM_VerifySignedList)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CheckHotFixFile(benchmark::State& state) {
  const Bytes file = Crypto::RandomBytes(4 << 20);
  const bool signedList = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Crypto::Md5Digest(file));
    if (signedList) benchmark::DoNotOptimize(ContentSignature::Sha256Hex(file));
  }
}
BENCHMARK(BM_CheckHotFixFile)->ArgName("with_sha256")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
