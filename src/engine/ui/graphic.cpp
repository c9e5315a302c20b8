#include "engine/ui/graphic.h"

#include "engine/engine.h"

namespace quorvel {

void Graphic::setTint(const Color& tint) {
  m_fade.active = false;
  m_tint = tint;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  if (m_tint == target) {
    m_fade.active = false;
    return;
  }
  m_fade = Fade{true, m_tint, target, duration, 0, ignoreTimeScale, useRGB, useAlpha, 0};
  // Nothing would step a fade on a graphic that gets no frames.
  if (!(duration > 0) || !isActiveAndEnabled()) {
    ApplyFade(1);
    m_fade.active = false;
    return;
  }
  m_fade.startFrame = engine().frameCount();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color target = m_tint;
  target.a = alpha;
  CrossFadeColor(target, duration, ignoreTimeScale, true, false);
}

void Graphic::ApplyFade(float t) {
  Color c = LerpColor(m_fade.from, m_fade.to, t);
  if (!m_fade.rgb) c.r = m_fade.from.r, c.g = m_fade.from.g, c.b = m_fade.from.b;
  if (!m_fade.alpha) c.a = m_fade.from.a;
  m_tint = c;
}

void Graphic::onFrame() {
  // The frame in which a fade starts does not advance it: its duration counts from the next one.
  if (!m_fade.active || engine().frameCount() <= m_fade.startFrame) return;
  const double dt = m_fade.ignoreTimeScale ? engine().unscaledDeltaTime() : engine().deltaTime();
  m_fade.elapsed += static_cast<float>(dt);
  const float t = m_fade.elapsed / m_fade.duration;
  ApplyFade(t);
  if (t >= 1) m_fade.active = false;
}

void Graphic::onDisable() { m_fade.active = false; }

void ImageView::setFillAmount(float amount) { m_fillAmount = Clamp01(amount); }

}  // namespace quorvel
