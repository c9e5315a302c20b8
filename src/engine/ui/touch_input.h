// TouchInput: the fingers on the screen as the platform reports them for the current frame. The
// input driver (window, tests) sets them each frame; widgets read the first finger's movement.
//
//   TouchInput::SetTouches({{0, {100, 40}, {12, -3}}});   // one finger that moved 12 right, 3 down
//   Vector2 d = TouchInput::FirstTouchDelta();            // (12, -3)
#pragma once

#include <vector>

#include "engine/ui/ui_types.h"

namespace quorvel {

class TouchInput {
 public:
  // One finger: its id, where it is, and how far it moved since the last frame.
  struct Touch {
    int fingerId{0};
    Vector2 position;
    Vector2 deltaPosition;
  };

  static void SetTouches(std::vector<Touch> touches);
  static void Clear() { SetTouches({}); }
  [[nodiscard]] static int touchCount();
  [[nodiscard]] static const std::vector<Touch>& touches();
  // The first finger's movement since the last frame; zero without a finger.
  [[nodiscard]] static Vector2 FirstTouchDelta();
};

}  // namespace quorvel
