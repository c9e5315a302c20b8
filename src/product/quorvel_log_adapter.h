// QuorvelLogAdapter: this product's log adapter. It starts the crash reporter, which then hands every
// engine log message to the log file writer, and it feeds the on-screen console as the default
// adapter does: with the log switch on, a console that never shows a line only misleads.
#pragma once

#include "logging/default_log_adapter.h"

namespace quorvel {

class QuorvelLogAdapter : public DefaultLogAdapter {
 public:
  void Init() override;
  void Clear() override;
};

}  // namespace quorvel
