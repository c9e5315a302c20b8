// ContentRelease: a content server's folder for link tests and benchmarks: the demo's release
// 2.2.0.1 (so the shell hands over to a real application) plus `count` generated files of `size`
// bytes, with the resource version list over all of them, and the nginx directives that answer
// the version check with that release (the list's address follows the request's host and port).
// The list is not signed: a signing build's caller signs it (quorvel-pack sign).
//
//   ContentRelease release = ContentRelease::Make(root, demoContent, 300, 16 << 10);
//   NginxServer nginx(root, {.serverDirectives = release.checkDirectives});
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvel {

struct ContentRelease {
  static constexpr const char* kVersion = "2.2.0.1";
  std::filesystem::path folder{};   // root / kVersion
  std::int64_t bytes{0};            // every file of the list
  int files{0};
  std::string checkDirectives{};    // an nginx location for "/student/version/check"

  // Throws std::runtime_error when a file cannot be written.
  static ContentRelease Make(const std::filesystem::path& root, const std::filesystem::path& demoContent, int count,
                             std::int64_t size, unsigned seed = 1);
  // The list written anew over what `folder` holds now (a publish that changed files in place).
  static ContentRelease Relist(const std::filesystem::path& folder);
};

}  // namespace quorvel
