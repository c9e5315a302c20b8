// ShellTrace: the JSON lines that `quorvel --trace FILE` writes, read back while the shell runs or
// after it ended, for tests that watch what the student was shown.
//
//   ShellTrace trace = ShellTrace::Read(work.Path("trace.jsonl"));
//   EXPECT_TRUE(trace.Has("loading", "网络较慢"));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace quorvel {

struct ShellTrace {
  std::vector<JsonValue> events;

  // Lines that do not parse (one being written) are skipped.
  static ShellTrace Read(const std::string& path);
  // An event of that name whose "text" contains textPart.
  bool Has(std::string_view event, std::string_view textPart = {}) const;
  // Every "text" of that event, in order.
  std::vector<std::string> Texts(std::string_view event) const;
};

}  // namespace quorvel
