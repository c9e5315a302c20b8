#pragma once

#include <cstdint>

namespace quorvel {

// Where the start-up stands.
enum class UpdateStatus : std::int32_t {
  Notyet = 0,        // no version request outstanding; the next frame starts one
  PrePared = 1,      // the version request was sent; waiting for its reply
  Updating = 2,      // a release or content update is in progress
  Updated = 3,       // start-up finished; the hot-fix application was started
  UpdateFailed = 4,  // the failure prompt is up and waits for the user
};

}  // namespace quorvel
