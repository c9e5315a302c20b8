// QuorvelLogAdapter: this product's log adapter. It starts the crash reporter, which then hands every
// engine log message to the log file writer; the on-screen console is not fed.
#pragma once

#include "logging/default_log_adapter.h"

namespace quorvel {

class QuorvelLogAdapter : public DefaultLogAdapter {
 public:
  void Init() override;
  void Clear() override {}
};

}  // namespace quorvel
