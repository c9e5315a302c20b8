// CrashReporter: the crash-reporting SDK's local stand-in. After Init(appId) it hands every
// main-thread engine log message to the registered callback (and keeps nothing else).
//
//   CrashReporter::SetLogCallback([](auto& text, auto& stack, LogType type) { ... });
//   CrashReporter::Init("4e7a19c03b");
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace quorvel::CrashReporter {

using LogCallback = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

// Attaches to the current engine's log-message event. A second Init replaces the first attachment.
// The application id must be 10 hexadecimal digits; another value is logged as an error and the
// reporter stays detached.
void Init(std::string_view appId);
// Detaches from the engine (also called when the engine goes away).
void Shutdown();
bool initialized();
const std::string& appId();

// Replaces the callback; null clears it.
void SetLogCallback(LogCallback callback);

}  // namespace quorvel::CrashReporter
