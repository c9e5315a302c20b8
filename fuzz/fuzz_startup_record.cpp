// The start-up record ("hotfix_start.json"), read back at every start: whatever it holds, reading it
// never fails the start, and clearing the start under way keeps the versions marked bad as they were.
#include <string>

#include "fuzz_engine.h"
#include "fuzz_input.h"
#include "hotfix/startup_recovery.h"
#include "platform/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  (void)fuzz::TheEngine();
  const std::string record = StartupRecovery::RecordPath();
  fuzz::WriteFile(record, fuzz::Text(data, size));
  // Versions the seeds mark bad, asked at a time inside and outside the retry day.
  constexpr std::int64_t kNow = 1767225600;
  const char* versions[] = {"1.0.1", "2.3.4", ""};
  bool badBefore[3][2];
  for (int v = 0; v < 3; ++v)
    for (int t = 0; t < 2; ++t) badBefore[v][t] = StartupRecovery::IsBad(versions[v], "", kNow + t * StartupRecovery::kRetryBadAfter);
  const std::string before = fuzz::ReadFile(record);
  fuzz::Require(before == fuzz::Text(data, size), "reading the record changed it");

  StartupRecovery::OnAppReady();
  const std::string after = fuzz::ReadFile(record);
  if (after != before) {
    // Rewritten: a whole record with no start under way.
    const std::optional<JsonValue> json = JsonValue::Parse(after);
    fuzz::Require(json && json->isObject(), "the rewritten record does not parse");
    fuzz::Require(json->GetString("pending") == std::string(), "the start is still under way once the app came up");
    fuzz::Require(json->GetInt("failures") == 0, "failures kept once the app came up");
  }
  for (int v = 0; v < 3; ++v)
    for (int t = 0; t < 2; ++t)
      fuzz::Require(StartupRecovery::IsBad(versions[v], "", kNow + t * StartupRecovery::kRetryBadAfter) == badBefore[v][t],
                    "coming up changed which versions are bad");
  return 0;
}
