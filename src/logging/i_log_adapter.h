// ILogAdapter: what else, beside the engine's logger, listens to log messages. The product picks one
// (the crash reporter here; the on-screen console feed in the default adapter).
#pragma once

#include <functional>

#include "logging/console_log_data.h"

namespace quorvel {

class ILogAdapter {
 public:
  using AddLogInConsoleDelegate = std::function<void(const ConsoleLogData&)>;

  virtual ~ILogAdapter() = default;
  virtual void Init() = 0;   // attach to whatever the adapter feeds
  virtual void Clear() = 0;  // detach
  virtual void SetAddLogInConsoleDelegate(AddLogInConsoleDelegate callback) = 0;
};

}  // namespace quorvel
