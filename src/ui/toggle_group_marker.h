// ToggleGroupMarker: keeps a marker node (an underline, a highlight) on the toggle of its group that
// is on: placed there every frame, or gliding there after a change with useAnimation, and hidden
// while no toggle of the group is on.
//
//   auto& marker = tabs.AddComponent<ToggleGroupMarker>();   // takes the group on the same node
//   marker.target = &underline;
//   marker.useAnimation = true;                               // glides over `speed` seconds
#pragma once

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class ToggleGroupMarker : public Component {
 public:
  WeakRef<ToggleGroup> toggleGroup;  // default: the group on the same node
  WeakRef<SceneNode> target;         // the marker
  float speed{0.3f};                 // seconds of the marker's glide
  Vector3 offset;                    // added to the toggle's position
  bool useAnimation{false};

  void OnNewToggle(ToggleControl* toggle);
  void OnValueChanged(bool isOn);
  void SetTargetPos(ToggleControl* toggle);
  void Move(ToggleControl* toggle);
  // The toggle's world position in the local space of the marker's parent; zero without either.
  [[nodiscard]] Vector3 GetTogglePosition(ToggleControl* toggle) const;
  void StopMove();
  void OnFinished();

  [[nodiscard]] ToggleControl* currentToggle() const { return mCurrentToggle.get(); }
  [[nodiscard]] bool moving() const { return mMoving; }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  FrameTask AdoptToggles();

  WeakRef<ToggleControl> mCurrentToggle;
  bool mMoving{false};
  // The toggles subscribed to, with their subscription, so a second adoption replaces the first.
  std::vector<std::pair<WeakRef<ToggleControl>, UiEvent<bool>::ListenerId>> mSubscriptions;
};

}  // namespace quorvel
