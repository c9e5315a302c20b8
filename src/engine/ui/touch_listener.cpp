#include "engine/ui/touch_listener.h"

#include <vector>

namespace quorvel {

void TouchListener::onFrame() {
  if (TouchInput::touchCount() == 0) return;
  // A listener may change the touches (a test, a synthetic finger): hand out this frame's as they were.
  const std::vector<TouchInput::Touch> fingers = TouchInput::touches();
  for (const TouchInput::Touch& finger : fingers) m_onFinger.Invoke(finger);
  m_onFingers.Invoke();
}

}  // namespace quorvel
