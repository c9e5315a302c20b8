/*
 * Starts crash reporting before the default log adapter; clearing simply goes to that adapter.
 */
#include "product/quorvel_log_adapter.h"

#include "engine/crash_reporter.h"

namespace quorvel {

void QuorvelLogAdapter::Init() {
  CrashReporter::Init(QUORVEL_CRASH_APP_ID);
  DefaultLogAdapter::Init();
}

void QuorvelLogAdapter::Clear() { DefaultLogAdapter::Clear(); }

}  // namespace quorvel
