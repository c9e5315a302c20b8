/*
 * A next-frame task gathers the group's toggles and subscribes to each; a change then asks the
 * group for its active toggle, records it and moves the marker there. Between changes the
 * per-frame placement keeps the marker on the recorded toggle, and mMoving suspends that placement
 * while a glide runs. Listeners and tween callbacks hold weak references, so they do nothing once
 * this component is gone.
 */
#include "ui/toggle_group_marker.h"

namespace quorvel {

namespace {
// Depth first, the node itself first: the toggles of a subtree in hierarchy order.
void CollectActiveToggles(SceneNode& node, std::vector<ToggleControl*>& out) {
  // An inactive node ends the walk for its whole subtree, so toggles inactive at adoption are
  // subscribed only if OnNewToggle is called for them later.
  if (node.destroyed() || !node.activeInHierarchy()) return;
  for (ToggleControl* t : node.GetComponents<ToggleControl>()) out.push_back(t);
  for (const auto& child : node.children()) CollectActiveToggles(*child, out);
}
Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
}  // namespace

void ToggleGroupMarker::onCreate() {
  if (!toggleGroup) toggleGroup = node().GetComponent<ToggleGroup>();
}

void ToggleGroupMarker::onStart() { StartTask(AdoptToggles()); }

FrameTask ToggleGroupMarker::AdoptToggles() {
  co_await NextFrame();  // the toggles register with their group in their own start-up first
  ToggleGroup* group = toggleGroup.get();
  if (!group) co_return;
  std::vector<ToggleControl*> found;
  CollectActiveToggles(group->node(), found);
  for (ToggleControl* t : found) OnNewToggle(t);
  SetTargetPos(mCurrentToggle.get());
}

void ToggleGroupMarker::onFrame() {
  if (!mMoving) SetTargetPos(mCurrentToggle.get());
}

void ToggleGroupMarker::OnNewToggle(ToggleControl* toggle) {
  if (!toggle) return;
  // If several toggles are on during adoption, the last one found is kept; one that is off leaves
  // the record alone.
  if (toggle->isOn()) mCurrentToggle = toggle;
  // Sweeps out entries whose toggle is gone and drops an earlier subscription to this one, so
  // adopting a toggle twice still gives one callback per change.
  for (auto it = mSubscriptions.begin(); it != mSubscriptions.end();) {
    ToggleControl* held = it->first.get();
    if (!held) {
      it = mSubscriptions.erase(it);
    } else if (held == toggle) {
      toggle->onValueChanged().RemoveListener(it->second);
      it = mSubscriptions.erase(it);
    } else {
      ++it;
    }
  }
  WeakRef<ToggleGroupMarker> self(this);
  const auto id = toggle->onValueChanged().AddListener([self](bool isOn) {
    if (ToggleGroupMarker* marker = self.get()) marker->OnValueChanged(isOn);
  });
  mSubscriptions.emplace_back(toggle, id);
}

void ToggleGroupMarker::OnValueChanged(bool) {
  ToggleGroup* group = toggleGroup.get();
  if (!group) return;
  // Only the first active toggle counts. With none on, the old record stays, and the next
  // SetTargetPos finds that toggle off and hides the marker.
  for (ToggleControl* t : group->ActiveToggles()) {
    mCurrentToggle = t;
    Move(t);
    return;
  }
}

void ToggleGroupMarker::SetTargetPos(ToggleControl* toggle) {
  SceneNode* marker = target.get();
  if (!marker || !toggle) return;
  if (toggle->isOn()) {
    if (!marker->activeSelf()) marker->setActive(true);
    marker->transform().localPosition = GetTogglePosition(toggle) + offset;
  } else if (marker->activeSelf()) {
    marker->setActive(false);
    StopMove();
  }
}

void ToggleGroupMarker::Move(ToggleControl* toggle) {
  SceneNode* marker = target.get();
  if (!toggle || !toggle->isOn() || !marker) return;
  if (!marker->activeSelf()) marker->setActive(true);
  // Fixed when the glide starts; if the toggle moves meanwhile, the frame placement corrects the
  // marker after OnFinished.
  const Vector3 destination = GetTogglePosition(toggle) + offset;
  if (useAnimation) {
    Tweens::Cancel(*marker);  // an earlier glide would end first and let the frame placement snap
    mMoving = true;
    const TweenId id = Tweens::MoveLocal(*marker, destination, speed);
    WeakRef<ToggleGroupMarker> self(this);
    if (!Tweens::SetOnComplete(id, [self] {
          if (ToggleGroupMarker* m = self.get()) m->OnFinished();
        })) {
      // No tween could start (no room): place it, or the marker would stay paused forever.
      marker->transform().localPosition = destination;
      mMoving = false;
    }
  } else {
    marker->transform().localPosition = destination;
  }
}

Vector3 ToggleGroupMarker::GetTogglePosition(ToggleControl* toggle) const {
  SceneNode* marker = target.get();
  if (!marker || !toggle) return {};
  // Going through world space lets toggle and marker have different parents. If the marker's
  // parent is merely shifted by (100, 0, 0), a toggle at world (130, 20, 0) gives (30, 20, 0).
  const Vector3 world = toggle->node().worldPosition();
  SceneNode* parent = marker->parent();
  return parent ? parent->InverseTransformPoint(world) : world;
}

void ToggleGroupMarker::StopMove() {
  if (SceneNode* marker = target.get()) Tweens::Cancel(*marker);
  // Cleared here without waiting for the completion callback; left set, it would keep onFrame from
  // placing the marker.
  mMoving = false;
}

void ToggleGroupMarker::OnFinished() { mMoving = false; }

}  // namespace quorvel
