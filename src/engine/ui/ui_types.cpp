/*
 * Blends colours and supplies character widths for a font with fixed advances. The font answers
 * only for characters requested earlier at the same size, so RequestCharacters has to come before
 * GetCharacterAdvance.
 */
#include "engine/ui/ui_types.h"

namespace quorvel {

namespace {
bool IsWide(char16_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}
}  // namespace

Color LerpColor(const Color& from, const Color& to, float t) {
  t = Clamp01(t);
  if (t >= 1) return to;
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

void FixedAdvanceFont::RequestCharacters(std::u16string_view text, int size) {
  auto& prepared = m_prepared[size];
  for (char16_t c : text)
    if (prepared.find(c) == std::u16string::npos) prepared.push_back(c);
}

std::optional<int> FixedAdvanceFont::GetCharacterAdvance(char16_t c, int size) const {
  auto it = m_prepared.find(size);
  if (it == m_prepared.end() || it->second.find(c) == std::u16string::npos) return std::nullopt;
  // An override is the same at each size, but the character must still have been requested.
  if (auto o = m_overrides.find(c); o != m_overrides.end()) return o->second;
  // Integer division: at size 15 a narrow character advances 7, a wide one 15.
  return IsWide(c) ? size : size / 2;
}

}  // namespace quorvel
