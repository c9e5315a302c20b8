// Drives HttpClient without an engine: Update, then a short wait on the sockets, until a condition
// holds. Tests that talk to local servers use it in place of a frame loop.
//
//   bool done = false;
//   request->Send();
//   ASSERT_TRUE(PumpHttpUntil([&] { return done; }));
#pragma once

#include <functional>

namespace quorvel {

// False when maxUpdates updates passed without the condition holding.
bool PumpHttpUntil(const std::function<bool()>& done, int maxUpdates = 3000);

}  // namespace quorvel
