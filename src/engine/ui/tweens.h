// Tweens: the tween facility. Moves a node's local position, fades the colour of a graphic or a
// text label, or fades a node with everything under it (its group alpha), over a time span; calls a completion callback at the end. The engine's frame drives
// every tween (a frame service, so tweens advance before the frame's components run); the span
// counts from the frame after the tween starts. At most `capacity` tweens run at once.
//
//   Tweens::Init(256);                                            // once, at start-up
//   TweenId id = Tweens::MoveLocal(marker, {120, -20, 0}, 0.3f);
//   Tweens::SetOnComplete(id, [this] { mMoving = false; });
//   Tweens::Cancel(marker);                                       // every tween on the node, no callback
//
// A tween whose target is destroyed ends without its callback. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene_node.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"

namespace quorvel {

using TweenId = std::uint64_t;  // 0: none (no engine, or the facility is full)

enum class TweenEase {
  Linear,     // constant speed
  InOutQuad,  // eases in and out
  OutQuad,    // fast start, eases out
};

class Tweens {
 public:
  static constexpr int kDefaultCapacity = 400;  // until Init
  static constexpr TweenEase kDefaultEase = TweenEase::OutQuad;

  // Sets how many tweens may run at once; cancels the running ones.
  static void Init(int capacity);
  [[nodiscard]] static int capacity();

  static TweenId MoveLocal(SceneNode& node, Vector3 to, float seconds);
  // The graphic's own colour (graphic.color), alpha included.
  static TweenId ColorOf(Graphic& graphic, Color to, float seconds);
  // A text label's colour; the same channel the label is drawn in.
  static TweenId TextColor(TextLabel& label, Color to, float seconds);
  // The node and every graphic under it, as one: the alpha of its UiCanvasGroup (added when the
  // node has none, at 1) from where it is to `alpha` (clamped to 0..1). The graphics' own colours
  // are left alone, so a fade back to 1 shows them as they were. A fade of the group already running
  // stops where it is, without its callback.
  static TweenId FadeGroup(SceneNode& node, float alpha, float seconds);

  // Called once when the tween reaches its end. False for an id that is not running.
  static bool SetOnComplete(TweenId id, std::function<void()> onComplete);
  static bool SetEase(TweenId id, TweenEase ease);
  static bool SetIgnoreTimeScale(TweenId id, bool ignore);

  // Cancelled tweens stop where they are and do not call back.
  static void Cancel(SceneNode& node);  // the node's tweens and those of its components
  static bool Cancel(TweenId id);
  static void CancelAll();

  [[nodiscard]] static bool IsTweening(const SceneNode& node);
  [[nodiscard]] static bool IsRunning(TweenId id);
  [[nodiscard]] static std::size_t runningCount();

  // Advances every tween by one frame; the engine's frame service calls it.
  static void Update();
};

// The value of an easing at t in [0, 1].
[[nodiscard]] float Ease(TweenEase ease, float t);

}  // namespace quorvel
