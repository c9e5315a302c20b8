/*
 * Holds the touches in one static list, built on first use. SetTouches replaces its contents, so a
 * reference kept from touches() then shows the new fingers.
 */
#include "engine/ui/touch_input.h"

namespace quorvel {
namespace {
std::vector<TouchInput::Touch>& Current() {
  static std::vector<TouchInput::Touch> touches;
  return touches;
}
}  // namespace

void TouchInput::SetTouches(std::vector<Touch> touches) { Current() = std::move(touches); }
int TouchInput::touchCount() { return static_cast<int>(Current().size()); }
const std::vector<TouchInput::Touch>& TouchInput::touches() { return Current(); }
Vector2 TouchInput::FirstTouchDelta() { return Current().empty() ? Vector2{} : Current().front().deltaPosition; }

}  // namespace quorvel
