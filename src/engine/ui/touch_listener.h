// TouchListener: hands the fingers on the screen (TouchInput, which the window or the phone fills
// each frame) to its listeners, once a frame while at least one finger touches. Its node owns the
// listeners: they go with it.
//
//   node.AddComponent<TouchListener>().onFinger().AddListener([](const TouchInput::Touch& t) { Use(t); });
#pragma once

#include "engine/component.h"
#include "engine/ui/touch_input.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

class TouchListener : public Component {
 public:
  // Each finger of the frame, in the order the platform reports them.
  UiEvent<const TouchInput::Touch&>& onFinger() { return m_onFinger; }
  // Once for the frame, after onFinger: the listener reads TouchInput::touches().
  UiEvent<>& onFingers() { return m_onFingers; }

  void onFrame() override;

 private:
  UiEvent<const TouchInput::Touch&> m_onFinger;
  UiEvent<> m_onFingers;
};

}  // namespace quorvel
