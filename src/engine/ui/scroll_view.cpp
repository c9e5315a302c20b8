/*
 * Scrolls a content rectangle by writing its local position, called the offset here. Drags,
 * animated scrolls, springs and direct jumps all move it through Place, which raises the change
 * events. OffsetBounds supplies the range that limits the offset and defines the normalised
 * position. While a drag lasts, onFrame measures its speed; afterwards it runs an animated scroll
 * if one is under way, or else the spring, the clamp or the inertia.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/tweens.h"

namespace quorvel {

namespace {

constexpr float kRestDistance = 0.5f;   // closer than this to the bound, a spring stops there
constexpr float kRestSpeed = 1.0f;      // slower than this (units a second), a glide stops

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a finger's pull `over` past a bound shows: all of it at first, never more than `limit`,
// so the content cannot be pulled out of sight.
float Give(float over, float limit) {
  // Also keeps the division below from being 0 / 0.
  if (!(limit > 0)) return 0;
  const float a = std::fabs(over);
  // With a limit of 100, a pull of 100 shows 50 and a pull of 300 shows 75.
  return std::copysign(limit * a / (a + limit), over);
}

// A critically damped approach of `target` that settles in about `smoothTime` seconds and carries
// the velocity it starts with (a fling into an end bounces back smoothly).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {  // never past the target
    out = target;
    velocity = 0;
  }
  return out;
}

}  // namespace

Vector2 ScrollView::contentOffset() const {
  const UiRect* rect = content.get();
  if (!rect) return {};
  const Vector3& p = rect->node().transform().localPosition;
  return {p.x, p.y};
}

// The range keeps the content's edges from coming inside the view's. A box from 0 to 1000 in a
// view of 400 gives -600 (high edges meet) to 0 (low edges meet). Without a parent rectangle the
// content's own size serves as the view, which leaves no room to move.
UiBox ScrollView::OffsetBounds() const {
  const UiRect* rect = content.get();
  if (!rect) return {};
  const UiBox box = rect->rectInParent();
  const SceneNode* parent = rect->node().parent();
  const UiRect* viewport = parent ? parent->GetComponent<UiRect>() : nullptr;
  const Vector2 view = viewport ? viewport->rectSize() : Vector2{box.max.x - box.min.x, box.max.y - box.min.y};
  UiBox bounds;
  for (int axis = 0; axis < 2; ++axis) {
    float low = Axis(box.min, axis), high = Axis(box.max, axis);
    const float size = Axis(view, axis);
    // A content smaller than the viewport is grown to it around its pivot: it rests where its
    // pivot says (top, centre, ...) instead of anywhere inside.
    if (const float excess = size - (high - low); excess > 0) {
      // A box from 0 to 100 with pivot 1 in a view of 400 grows to -300..100, so both bounds
      // become 300 and the content rests at the high edge.
      const float pivot = Axis(rect->pivot, axis);
      low -= excess * pivot;
      high += excess * (1 - pivot);
    }
    Axis(bounds.min, axis) = size - high;
    // Rounding could put the maximum just under the minimum, which std::clamp does not allow.
    Axis(bounds.max, axis) = std::max(size - high, -low);
  }
  return bounds;
}

// Runs from 0 at the maximum offset to 1 at the minimum: with bounds -600 to 0, offset -150 gives
// 0.25. An axis with practically no range reports 0.
Vector2 ScrollView::normalizedPosition() const {
  const UiBox b = OffsetBounds();
  const Vector2 o = contentOffset();
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    const float range = Axis(b.max, axis) - Axis(b.min, axis);
    Axis(out, axis) = range > 0.001f ? (Axis(b.max, axis) - Axis(o, axis)) / range : 0.0f;
  }
  return out;
}

void ScrollView::Place(Vector2 offset) {
  UiRect* rect = content.get();
  if (!rect) return;
  // A NaN or infinite offset is refused here, before it can reach the transform and the later
  // calculations based on it.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  Vector3& p = rect->node().transform().localPosition;
  // An unchanged offset raises no events, so onFrame can call this while the content rests without
  // notifying listeners.
  if (p.x == offset.x && p.y == offset.y) return;
  p.x = offset.x;
  p.y = offset.y;
  m_onValueChanged.Invoke(offset);
  m_onScrolled.Invoke(offset, normalizedPosition());
}

void ScrollView::StopMovement() {
  m_velocity = {};
  m_gliding = false;
}

void ScrollView::SetContentOffset(Vector2 offset) {
  // A velocity or animated scroll still running would move the content off the new offset in the
  // next frame.
  StopMovement();
  if (movementType != ScrollMovement::Unrestricted) {
    const UiBox b = OffsetBounds();
    offset = {std::clamp(offset.x, b.min.x, b.max.x), std::clamp(offset.y, b.min.y, b.max.y)};
  }
  Place(offset);
}

// The inverse of normalizedPosition: with bounds -600 to 0, position 0.25 gives offset -150. An
// axis that may not scroll starts from its present offset, though SetContentOffset still clamps
// it.
void ScrollView::SetNormalizedPosition(Vector2 position) {
  const UiBox b = OffsetBounds();
  Vector2 offset = contentOffset();
  if (horizontal) offset.x = b.max.x - Clamp01(position.x) * (b.max.x - b.min.x);
  if (vertical) offset.y = b.max.y - Clamp01(position.y) * (b.max.y - b.min.y);
  SetContentOffset(offset);
}

void ScrollView::ScrollTo(Vector2 position, bool animated) {
  if (!animated || !isActiveAndEnabled() || !content) {
    SetNormalizedPosition(position);
    return;
  }
  const UiBox b = OffsetBounds();
  const Vector2 from = contentOffset();
  Vector2 to = from;
  if (horizontal) to.x = b.max.x - Clamp01(position.x) * (b.max.x - b.min.x);
  if (vertical) to.y = b.max.y - Clamp01(position.y) * (b.max.y - b.min.y);
  // Must come before m_gliding is set, because it clears that flag.
  StopMovement();
  m_gliding = true;
  m_glideElapsed = 0;
  m_glideFrom = from;
  m_glideTo = to;
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerButton::Primary || !isActiveAndEnabled()) return;
  m_dragging = true;
  StopMovement();
  // The drag catches the content where it is now, and the speed measurement starts from the same
  // point.
  m_dragRaw = contentOffset();
  m_lastOffset = m_dragRaw;
  m_haveLast = true;
  m_onBeginDrag.Invoke(data);
}

void ScrollView::OnDrag(PointerEventData& data) {
  if (!m_dragging || data.button != PointerButton::Primary || !isActiveAndEnabled()) return;
  MoveContent(data.delta);
  m_onDrag.Invoke(data);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Primary || !m_dragging) return;
  m_dragging = false;
  // With inertia the velocity stays for onFrame to use as a glide, or as the starting speed of the
  // spring.
  if (!inertia) m_velocity = {};
  m_onEndDrag.Invoke(data);
}

void ScrollView::onDisable() {
  m_dragging = false;
  StopMovement();
}

void ScrollView::MoveContent(Vector2 delta) {
  if (!content) return;
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  // Outside a drag each call is a separate move from the present offset; within one, the raw
  // offset must survive between calls.
  if (!m_dragging) m_dragRaw = contentOffset();
  const UiBox b = OffsetBounds();
  const SceneNode* parent = content->node().parent();
  const UiRect* viewport = parent ? parent->GetComponent<UiRect>() : nullptr;
  const Vector2 view = viewport ? viewport->rectSize() : content->rectSize();
  Vector2 offset = contentOffset();
  const bool allowed[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!allowed[axis]) continue;
    float& raw = Axis(m_dragRaw, axis);
    // The raw offset is not limited, so the pull past an end is remembered and must be undone
    // before the content leaves that end. With a limit of 100, a raw pull of 100 past the bound
    // shows 50, and moving back by 100 returns exactly to the bound.
    raw += Axis(delta, axis);
    const float low = Axis(b.min, axis), high = Axis(b.max, axis);
    float shown = raw;
    if (movementType == ScrollMovement::Clamped) {
      shown = std::clamp(raw, low, high);
    } else if (movementType == ScrollMovement::Elastic) {
      // A third of the viewport at most: what is past the end never hides the whole view.
      const float limit = Axis(view, axis) / 3;
      if (raw < low) shown = low + Give(raw - low, limit);
      if (raw > high) shown = high + Give(raw - high, limit);
    }
    Axis(offset, axis) = shown;
  }
  Place(offset);
}

void ScrollView::onFrame() {
  if (!content) return;
  const float dt = static_cast<float>(engine().unscaledDeltaTime());
  if (!(dt > 0)) return;
  const Vector2 now = contentOffset();
  if (m_dragging) {
    // The drag's speed, smoothed over a few frames: a finger held still before letting go stops it.
    if (m_haveLast) {
      const Vector2 measured{(now.x - m_lastOffset.x) / dt, (now.y - m_lastOffset.y) / dt};
      // A frame of 0.02 s moves the velocity a fifth of the way to the new measurement; from 0.1 s
      // on, the measurement replaces it.
      const float w = std::min(1.0f, dt * 10);
      m_velocity = {m_velocity.x + (measured.x - m_velocity.x) * w, m_velocity.y + (measured.y - m_velocity.y) * w};
    }
    m_lastOffset = now;
    m_haveLast = true;
    return;
  }
  if (m_gliding) {
    m_glideElapsed += dt;
    const float t = Ease(TweenEase::OutQuad, m_glideElapsed / kScrollSeconds);
    // Cleared before Place raises its events, so a listener that starts another animated scroll
    // keeps it.
    if (m_glideElapsed >= kScrollSeconds) m_gliding = false;
    Place({m_glideFrom.x + (m_glideTo.x - m_glideFrom.x) * t, m_glideFrom.y + (m_glideTo.y - m_glideFrom.y) * t});
    m_lastOffset = contentOffset();
    return;
  }
  const UiBox b = OffsetBounds();
  const bool allowed[2] = {horizontal, vertical};
  Vector2 offset = now;
  for (int axis = 0; axis < 2; ++axis) {
    float& o = Axis(offset, axis);
    float& v = Axis(m_velocity, axis);
    if (!allowed[axis]) {
      v = 0;
      continue;
    }
    const float low = Axis(b.min, axis), high = Axis(b.max, axis);
    const float bound = std::clamp(o, low, high);
    const bool outside = movementType != ScrollMovement::Unrestricted && o != bound;
    if (outside && movementType == ScrollMovement::Elastic) {
      o = SmoothDamp(o, bound, v, elasticity, dt);
      // Ends the spring, which would otherwise creep ever closer to the bound.
      if (std::fabs(o - bound) < kRestDistance) o = bound, v = 0;
    } else if (outside) {
      // In clamped mode, content left outside, as when the bounds have shrunk, goes straight to
      // the bound.
      o = bound, v = 0;
    } else if (inertia && v != 0) {
      // The exponent makes the slowdown independent of the frame rate: a rate of 0.25 leaves half
      // the speed after half a second and a quarter after a whole one.
      v *= std::pow(Clamp01(decelerationRate), dt);
      if (std::fabs(v) < kRestSpeed) v = 0;
      // In elastic mode this step may cross a bound; the next frame then springs back, starting
      // with the velocity that is left.
      o += v * dt;
      if (movementType == ScrollMovement::Clamped && (o < low || o > high)) o = std::clamp(o, low, high), v = 0;
    } else {
      v = 0;
    }
  }
  Place(offset);
  // Read back rather than copied from offset, since Place may refuse the move and its listeners
  // may move the content.
  m_lastOffset = contentOffset();
}

}  // namespace quorvel
