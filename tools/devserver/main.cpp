// quorvel-devserver: a development API and content server on a loopback port. It answers the
// version check with a JSON file of update entries and serves a content folder with Range support.
//
//   quorvel-devserver --updates demo/server/updates.json --content build/demo/server/content
//
// "{server}" in the updates file stands for the server's own address, so resource URLs point back
// at it whatever port it got.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "launch/content_signature.h"
#include "servers/api_server.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvel-devserver --updates FILE --content DIR [--port-file FILE]\n"
    "  --updates FILE    JSON reply of the version check; {server} is replaced by this server's address\n"
    "  --content DIR     folder served as content, with Range support\n"
    "  --port-file FILE  also write the port there once listening\n"
    "  --rate KIB        send content files at about KIB KiB/s, so progress can be watched\n"
    "  --sign-key FILE   sign every version.json under DIR with this private key (quorvel-pack\n"
    "                    keygen) before serving, for shells built with the matching public key\n"
    "Runs until interrupted (SIGINT or SIGTERM).\n";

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

}  // namespace

int main(int argc, char** argv) {
  std::string updatesPath, contentDir, portFile, signKey;
  long rateKib = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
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
    } else if (arg == "--sign-key") {
      signKey = value();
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
  std::string updates;
  if (!ReadFile(updatesPath, updates)) {
    std::cerr << "quorvel-devserver: cannot read " << updatesPath << "\n";
    return 1;
  }
  if (!signKey.empty()) {
    std::string pem;
    if (!ReadFile(signKey, pem)) {
      std::cerr << "quorvel-devserver: cannot read " << signKey << "\n";
      return 1;
    }
    try {
      int signedLists = 0;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir))
        if (entry.is_regular_file() && entry.path().filename() == "version.json") {
          quorvel::ContentSignature::Sign(entry.path().string(), pem);
          ++signedLists;
        }
      std::cout << "quorvel-devserver: signed " << signedLists << " resource lists" << std::endl;
    } catch (const std::exception& e) {
      std::cerr << "quorvel-devserver: cannot sign the content: " << e.what() << "\n";
      return 1;
    }
  }
  quorvel::ApiServer server;
  const std::string base = server.Url("");
  server.SetReply("/student/version/check",
                  {.status = 200, .body = ReplaceAll(updates, "{server}", base), .contentType = "application/json"});
  server.ServeFolder(contentDir);
  if (rateKib > 0) {
    // 16 KiB slices, as often as the rate allows.
    const auto interval = std::chrono::milliseconds(std::max<long>(1, 16 * 1000 / rateKib));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir))
      if (entry.is_regular_file())
        server.SetFault(std::string("/").append(std::filesystem::relative(entry.path(), contentDir).generic_string()),
                        {.fault = quorvel::ServerFault::SlowTrickle, .bytes = 16 * 1024, .interval = interval});
  }
  if (!portFile.empty()) std::ofstream(portFile) << server.port();
  std::cout << "quorvel-devserver: listening on " << base << std::endl;

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
