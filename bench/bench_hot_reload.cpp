// Save to first frame under the watch loop, as an author has it: `quorvel-pack publish --watch --run
// -- --window` (offscreen) on a small lesson whose Update logs its build's mark once. Each run saves
// the source with a new mark and times it until that line comes out of the shell: the tool noticing
// the save, compiling, writing the build, the shell taking it in place and running its first frame.
// Also the shell's own share (its "loaded in place (N ms)": tear-down done, new domain, load, bind).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_tools.h"

extern char** environ;

namespace {

constexpr int kRuns = 5;

std::string Lesson(int mark) {
  return R"(using Quorvel;
namespace SharedLibary {
    public class ClientApp : HotFixAbsClass {
        bool shown;
        public override void Instantiate(HotFixedObject obj) { }
        public override void Start() { TextLabel.Add(UI.CreateNode("Mark", UI.CreateCanvas("Lesson"))).text = "mark )" +
         std::to_string(mark) + R"("; }
        public override void Update() {
            if (shown) return;
            shown = true;
            LogUtils.Log("first frame of mark )" + std::to_string(mark) + R"(");
        }
    }
}
)";
}

// The watch loop as a child whose output (the shell's too) is read as it comes.
class WatchLoop {
 public:
  explicit WatchLoop(const std::string& folder) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argv{QUORVEL_PACK_EXE, "publish", folder, "--watch", "--run", "--", "--no-color", "--window"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_fd = fds[0];
  }
  ~WatchLoop() {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    ::close(m_fd);
  }
  // Reads until `text` has come (from where the last wait left off); false after the time-out.
  bool WaitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (const std::size_t at = m_output.find(text, m_seen); at != std::string::npos) {
        m_seen = at + text.size();
        return true;
      }
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 5) > 0) {
        char buf[4096];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0) return false;
        m_output.append(buf, static_cast<std::size_t>(n));
      }
    }
    return false;
  }
  const std::string& output() const { return m_output; }

 private:
  pid_t m_pid{-1};
  int m_fd{-1};
  std::string m_output;
  std::size_t m_seen{0};
};

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  quorvel::bench::ScratchFolder scratch;
  const std::string folder = scratch.Path("lesson");
  std::filesystem::create_directories(folder);
  auto save = [&](int mark) { std::ofstream(folder + "/ClientApp.cs") << Lesson(mark); };
  save(0);
  WatchLoop loop(folder);
  if (!loop.WaitFor("first frame of mark 0")) {
    std::fprintf(stderr, "bench_hot_reload: the lesson did not start:\n%s\n", loop.output().c_str());
    return 1;
  }
  std::vector<double> total, inShell;
  for (int run = 1; run <= kRuns; ++run) {
    // Apart from the last save by more than the file clock's step.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double saved = quorvel::bench::Now();
    save(run);
    if (!loop.WaitFor("first frame of mark " + std::to_string(run))) {
      std::fprintf(stderr, "bench_hot_reload: save %d did not show:\n%s\n", run, loop.output().c_str());
      return 1;
    }
    total.push_back((quorvel::bench::Now() - saved) * 1000);
  }
  static const std::regex loaded(R"(loaded in place \((\d+) ms\))");
  for (std::sregex_iterator it(loop.output().begin(), loop.output().end(), loaded), end; it != end; ++it)
    inShell.push_back(std::stod((*it)[1].str()));
  auto report = [](const char* what, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    std::printf("  %-40s %8.1f %8.1f %8.1f\n", what, v.front(), v[v.size() / 2], v.back());
  };
  std::printf("watch loop, %d saves (ms, min/median/max; goal: save to first frame < 500)\n", kRuns);
  report("save to the new build's first frame", total);
  report("of it in the shell: tear-down to loaded", inShell);
  return 0;
}
