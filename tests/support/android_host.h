// The stand-in Android host as tests steer it: what it answers (see HostScript.java for the keys)
// and what it was asked.
//
//   AndroidHost::Reset();                        // quiet, nothing scripted, Android flavour registered
//   AndroidHost::Script("dialog.button", "4");
//   EXPECT_EQ(AndroidHost::Journal(), "GetMute");
#pragma once

#include <string>

namespace quorvel::test {

struct AndroidHost {
  static void Reset();
  static void Script(const std::string& key, const std::string& value);
  // The host calls since the last read, one per line.
  static std::string Journal();
};

}  // namespace quorvel::test
