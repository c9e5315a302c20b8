// StartupRecovery: rolls back downloaded content whose hot-fix application cannot come up. Before
// each hand-over to downloaded content of version V the launcher records a start of V under way
// (one small record in private storage, replaced atomically). Only an end the hot-fix code caused
// counts as a failed start: a managed exception escaping its Awake, Start or a frame before it
// settled (OnStartFailed), the process aborting while it starts (a crash inside the runtime or
// the hot-fix's natives: the abort handler leaves a mark the next start counts), or a start that
// hangs past the watchdog (it leaves the same mark and ends the process). A kill from outside and
// a normal leave leave no mark and count for nothing. Once the application has come up (its Awake
// and Start returned and it ran the settle period, or it declared itself ready) the record is
// cleared and the watchdog and the mark disarmed.
//
// A start that finds V failed twice in a row moves V's content aside (kept for diagnosis), so the
// packaged content runs, and marks V bad with the SHA-256 of the list it came from: the update flow
// does not take V again for a day, unless the server offers it with other bytes. Prefs and logs
// are never touched.
//
//   StartupRecovery::AtStart();            // launcher, before the version check
//   StartupRecovery::BeforeHandOver();     // launcher, just before the loader starts
//   StartupRecovery::Arm();                // launcher, once the runtime is up: watchdog, abort mark
//   StartupRecovery::OnAppReady();         // the client app after settling, or hot-fix code
//
// Main thread only (the watchdog's own thread writes only the mark file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class StartupRecovery {
 public:
  // Frames the application must run after Start without a failure before it counts as come up.
  static inline int settleFrames = 180;
  // Seconds the main thread may stay away from the frame loop while a start is under way before
  // the start counts as hung.
  static inline double watchdogSeconds = 20.0;
  // Failed starts in a row of one version before it is rolled back.
  static constexpr int kFailuresBeforeRollback = 2;
  // A version rolled back is taken again after this many seconds.
  static constexpr std::int64_t kRetryBadAfter = 86400;
  // Beside version.json: {"version","sha256"} of the server list the installed content came from.
  static constexpr std::string_view kInstalledListFile = "installedList";

  // Counts the failed start the last process left a mark of, and rolls back when the version under
  // way failed kFailuresBeforeRollback times. True when it rolled back.
  static bool AtStart();
  // Records a start of the downloaded content in use; clears the record's start when the packaged
  // content is in use (there is nothing to roll back to).
  static void BeforeHandOver();
  // Arms the watchdog and the abort mark for the start recorded by BeforeHandOver (after the
  // runtime has installed its own signal handlers, which the abort handler then chains to).
  static void Arm();
  // The main thread's beat while a start is under way (the client app's frames).
  static void Beat();
  // The hot-fix code failed the start (`cause`): counted now; the process should end non-zero.
  static void OnStartFailed(std::string_view cause);
  static void OnAppReady();
  // Whether content `version` with a list of that SHA-256 was rolled back less than
  // kRetryBadAfter seconds before `now` (seconds since 1970).
  static bool IsBad(std::string_view version, std::string_view listSha256, std::int64_t now);
  // The version rolled back by this process's AtStart, if any.
  static const std::optional<std::string>& RolledBack() { return s_rolledBack; }
  // Why this process's start failed, if the hot-fix code failed it.
  static const std::optional<std::string>& FailedThisRun() { return s_failedThisRun; }

  static std::string RecordPath();
  static std::string MarkPath();
  // Forgets this process's rollback and failure, so a test can start from nothing.
  static void ResetForTests();

 private:
  struct Bad {
    std::string version;
    std::string sha256;  // of the list it came from; empty when unknown
    std::int64_t at{0};  // when it was rolled back, seconds since 1970
  };
  struct Record {
    std::string pending;  // the version whose start is under way, or empty
    int failures{0};      // failed starts of `pending` in a row
    std::vector<Bad> bad;
  };
  static Record Read();
  static void Write(const Record& record);
  static void Disarm();

  static inline std::optional<std::string> s_rolledBack;
  static inline std::optional<std::string> s_failedThisRun;
};

}  // namespace quorvel
