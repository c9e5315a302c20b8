// ContentMirrors: other hosts that serve the same content files as the resource list's host, read
// from game.json's "contentMirrors" (an array of "http(s)://host[:port]" texts). When the list's
// host fails or stalls on a file, the content update hands that file and the rest to the next
// host, keeping each file's path.
//
//   versions->contentMirrors = ContentMirrors::Load(GameConfig::GameConfigFile());
//   std::string url = ContentMirrors::OnHost("https://cdn1/c/a.bin", "https://cdn2");  // "https://cdn2/c/a.bin"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct ContentMirrors {
  // The hosts in their order; an entry that is not an absolute http(s) URL without a path is
  // logged and left out; no file or no key: none.
  static std::vector<std::string> Load(const std::string& gameConfigPath);
  // url with its scheme, host and port replaced by those of `host`.
  static std::string OnHost(std::string_view url, std::string_view host);
};

}  // namespace quorvel
