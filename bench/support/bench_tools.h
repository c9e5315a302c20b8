// Helpers the benchmarks share: a scratch folder removed on exit, timing of a child process (the
// curl runs the shell is measured against), and the process's memory figures from /proc.
//
//   bench::ScratchFolder scratch;                       // /tmp/quorvel-bench-XXXXXX
//   double seconds = bench::RunProcess({"curl", "-s", "-o", scratch.Path("out"), url});
//   bench::ResetPeakRss();  ...  long peakKb = bench::StatusKb("VmHWM");
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bench {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return m_path; }
  std::string Path(std::string_view relative) const;

 private:
  std::string m_path{};
};

// Runs argv (searched on PATH) to its end and returns the wall-clock seconds it took; its standard
// output goes to stdoutPath when one is given. Throws std::runtime_error when it cannot start or
// exits with another status than 0.
double RunProcess(const std::vector<std::string>& argv, const std::string& stdoutPath = {});

// A "Key:   123 kB" figure of /proc/self/status, in kB (-1 when absent).
long StatusKb(std::string_view key);
// Starts VmHWM over from the current resident size (false when the kernel refuses).
bool ResetPeakRss();

// Seconds on the steady clock, for intervals.
double Now();

}  // namespace quorvel::bench
