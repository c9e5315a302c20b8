// Loopback port helpers for local servers: a port that is free right now, and a wait until a
// port accepts connections.
//
//   int port = FreeLoopbackPort();              // bound to port 0 and released
//   bool up = WaitUntilAccepting(port, std::chrono::seconds(5));
#pragma once

#include <chrono>

namespace quorvel {

// A port on 127.0.0.1 the kernel handed out for port 0; another process may take it before the
// caller binds it, so callers retry on a bind failure.
int FreeLoopbackPort();

// Tries to connect to address:port until it succeeds or the time-out passes.
bool WaitUntilAccepting(int port, std::chrono::milliseconds timeout, const char* address = "127.0.0.1");

}  // namespace quorvel
