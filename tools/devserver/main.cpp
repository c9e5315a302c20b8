// quorvel-devserver: a development API and content server on a loopback port. It answers the
// version check with a JSON file of update entries and serves a content folder with Range support.
//
//   quorvel-devserver --updates demo/server/updates.json --content build/demo/server/content
//
// "{server}" in the updates file stands for the server's own address, so resource URLs point back
// at it whatever port it got. The updates file is read again whenever it changes, so a publishing
// tool can offer a new content version to a running server.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "launch/content_signature.h"
#include "platform/json/json.h"
#include "servers/api_server.h"

namespace {

// The packaged configuration's "apiUrl" (demo/game.json) names this port.
constexpr int kDefaultPort = 8360;

constexpr const char* kUsage =
    "usage: quorvel-devserver --updates FILE --content DIR [--port N] [--port-file FILE] [--rate KIB]\n"
    "  --updates FILE    JSON reply of the version check; {server} is replaced by this server's address;\n"
    "                    read again whenever it changes\n"
    "  --content DIR     folder served as content, with Range support\n"
    "  --port N          loopback port to listen on (default 8360, the packaged apiUrl's; 0: any free one)\n"
    "  --port-file FILE  also write the port there once listening\n"
    "  --rate KIB        send content files at about KIB KiB/s, so progress can be watched\n"
    "  --sign-key FILE   sign every version.json under DIR as the content version its folder is\n"
    "                    named by (DIR/2.2.0.1/version.json: 2.2.0.1), valid for 30 days, with this\n"
    "                    private key (quorvel-pack keygen) before serving, and again when the updates\n"
    "                    file changes (default: the build's signing key, if it has one)\n"
    "  --no-sign         serve the content as it is (its .sig files included)\n"
    "Logs one line per request. Runs until interrupted (SIGINT or SIGTERM).\n";

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
  return text;
}

// The file's change stamp; files of a slow content folder changed since are throttled too.
std::filesystem::file_time_type Stamp(const std::string& path) {
  std::error_code ec;
  return std::filesystem::last_write_time(path, ec);
}

void ThrottleContent(quorvel::ApiServer& server, const std::string& contentDir, long rateKib) {
  // 16 KiB slices, as often as the rate allows.
  const auto interval = std::chrono::milliseconds(std::max<long>(1, 16 * 1000 / rateKib));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir))
    if (entry.is_regular_file())
      server.SetFault(std::string("/").append(std::filesystem::relative(entry.path(), contentDir).generic_string()),
                      {.fault = quorvel::ServerFault::SlowTrickle, .bytes = 16 * 1024, .interval = interval});
}

// The parse error of an updates file that is no JSON object, else empty: a broken file is never
// offered (the shell would take it for "no update" and say nothing).
std::string UpdatesProblem(const std::string& text) {
  std::string error;
  const std::optional<quorvel::JsonValue> json = quorvel::JsonValue::Parse(text, &error);
  if (!json) return error.empty() ? "not JSON" : error;
  if (!json->isObject()) return "not a JSON object";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Each request's worker thread would otherwise keep an arena of freed memory for good.
  ::mallopt(M_ARENA_MAX, 2);
  std::string updatesPath, contentDir, portFile;
#ifdef QUORVEL_DEVSERVER_SIGNING_KEY
  std::string signKey = QUORVEL_DEVSERVER_SIGNING_KEY;
#else
  std::string signKey;
#endif
  long rateKib = 0;
  long port = kDefaultPort;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        std::cerr << "quorvel-devserver: " << arg << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--updates") {
      updatesPath = value();
    } else if (arg == "--content") {
      contentDir = value();
    } else if (arg == "--port-file") {
      portFile = value();
    } else if (arg == "--port") {
      const std::string v = value();
      char* end = nullptr;
      port = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || port < 0 || port > 65535) {
        std::cerr << "quorvel-devserver: --port takes a port number (0 to 65535)\n";
        return 2;
      }
    } else if (arg == "--sign-key") {
      signKey = value();
    } else if (arg == "--no-sign") {
      signKey.clear();
    } else if (arg == "--rate") {
      rateKib = std::strtol(value().c_str(), nullptr, 10);
      if (rateKib <= 0) {
        std::cerr << "quorvel-devserver: --rate takes a positive number of KiB/s\n";
        return 2;
      }
    } else {
      std::cerr << "quorvel-devserver: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }
  if (updatesPath.empty() || contentDir.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // A mistyped folder would otherwise serve 404 for every file and look like a client fault.
  if (!std::filesystem::is_directory(contentDir)) {
    std::cerr << "quorvel-devserver: the content folder " << contentDir << " does not exist\n";
    return 1;
  }
  std::string updates;
  if (!ReadFile(updatesPath, updates)) {
    std::cerr << "quorvel-devserver: cannot read " << updatesPath << "\n";
    return 1;
  }
  if (const std::string problem = UpdatesProblem(updates); !problem.empty()) {
    std::cerr << "quorvel-devserver: " << updatesPath << " is not a version reply: " << problem << "\n";
    return 1;
  }
  // Signs every resource list under the content folder; false (with the reason said) on failure.
  auto signAll = [&]() {
    if (signKey.empty()) return true;
    std::string pem;
    if (!ReadFile(signKey, pem)) {
      std::cerr << "quorvel-devserver: cannot read " << signKey << "\n";
      return false;
    }
    try {
      int signedLists = 0;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir))
        if (entry.is_regular_file() && entry.path().filename() == "version.json") {
          // Named by its folder: a list outside a version's folder cannot be told what it describes.
          const std::string version = entry.path().parent_path().filename().string();
          if (!quorvel::ContentSignature::CompareVersions(version, "0")) continue;
          quorvel::ContentSignature::Sign(entry.path().string(), pem, {.version = version});
          ++signedLists;
        }
      std::cout << "quorvel-devserver: signed " << signedLists << " resource lists" << std::endl;
    } catch (const std::exception& e) {
      std::cerr << "quorvel-devserver: cannot sign the content: " << e.what() << "\n";
      return false;
    }
    return true;
  };
  if (!signAll()) return 1;
  std::unique_ptr<quorvel::ApiServer> listening;
  try {
    listening = std::make_unique<quorvel::ApiServer>(static_cast<int>(port));
  } catch (const std::exception& e) {
    std::cerr << "quorvel-devserver: " << e.what() << "\n";
    return 1;
  }
  quorvel::ApiServer& server = *listening;
  server.SetRecording(false);
  server.SetBodyLimit(1u << 20);  // a version check is a few hundred bytes
  static std::mutex printing;
  server.SetRequestLogger([](const std::string& line) {
    std::lock_guard lock(printing);
    std::cout << line << std::endl;
  });
  const std::string base = server.Url("");
  auto offer = [&](const std::string& text) {
    server.SetReply("/student/version/check",
                    {.status = 200, .body = ReplaceAll(text, "{server}", base), .contentType = "application/json"});
  };
  offer(updates);
  server.ServeFolder(contentDir);
  if (rateKib > 0) ThrottleContent(server, contentDir, rateKib);
  if (!portFile.empty()) std::ofstream(portFile) << server.port();
  {
    std::lock_guard lock(printing);
    std::cout << "quorvel-devserver: listening on " << base << std::endl;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  auto stamp = Stamp(updatesPath);
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (const auto now = Stamp(updatesPath); now != stamp) {
      stamp = now;
      std::string text;
      // A file being rewritten may read short; the next change stamp reads it again.
      if (ReadFile(updatesPath, text) && !text.empty()) {
        if (const std::string problem = UpdatesProblem(text); !problem.empty()) {
          std::lock_guard lock(printing);
          std::cerr << "quorvel-devserver: " << updatesPath << " is not a version reply: " << problem
                    << "; still offering the last good one" << std::endl;
          continue;
        }
        // A new version folder's list is signed before the version is offered.
        (void)signAll();
        offer(text);
        if (rateKib > 0) ThrottleContent(server, contentDir, rateKib);
        std::lock_guard lock(printing);
        std::cout << "quorvel-devserver: read " << updatesPath << " again" << std::endl;
      }
    }
  }
  // Connections still being served may hold a stop for their time-outs: a second is all they get.
  std::atomic<bool> stopped{false};
  std::thread stopping([&] {
    server.Stop();
    stopped = true;
  });
  for (int i = 0; i < 100 && !stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!stopped) std::_Exit(0);
  stopping.join();
  return 0;
}
