// StartupRecovery: rolls back downloaded content whose hot-fix application cannot come up. Before
// each hand-over to downloaded content of version V the launcher records a pending start of V (one
// small record in private storage, replaced atomically); when the application has come up (its
// Awake and Start returned and it ran the settle period without an unhandled exception reaching
// the host, or it declared itself ready) the record is cleared. A start that finds V pending after
// two failed starts in a row moves V's content aside (kept for diagnosis), so the packaged content
// runs, and remembers V as bad so that the update flow does not offer it again. Prefs and logs are
// never touched.
//
//   StartupRecovery::AtStart();            // launcher, before the version check
//   StartupRecovery::BeforeHandOver();     // launcher, just before the loader starts
//   StartupRecovery::OnAppReady();         // the client app after settling, or hot-fix code
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class StartupRecovery {
 public:
  // Frames the application must run after Start without a failure before it counts as come up.
  static inline int settleFrames = 180;
  // Failed starts in a row of one version before it is rolled back.
  static constexpr int kFailuresBeforeRollback = 2;

  // Rolls back when the pending version failed kFailuresBeforeRollback times. True when it did.
  static bool AtStart();
  // Records a pending start of the downloaded content in use; clears the record's pending start
  // when the packaged content is in use (there is nothing to roll back to).
  static void BeforeHandOver();
  static void OnAppReady();
  // Whether content version `version` was rolled back on this device.
  static bool IsBad(std::string_view version);
  // The version rolled back by this process's AtStart, if any.
  static const std::optional<std::string>& RolledBack() { return s_rolledBack; }

  static std::string RecordPath();
  // Forgets the rollback of this process, so a test can start from nothing.
  static void ResetForTests() { s_rolledBack.reset(); }

 private:
  struct Record {
    std::string pending;  // the version whose start is under way, or empty
    int failures{0};      // starts of `pending` that never came up
    std::vector<std::string> bad;
  };
  static Record Read();
  static void Write(const Record& record);

  static inline std::optional<std::string> s_rolledBack;
};

}  // namespace quorvel
