// Engine UI value types: colours, 2-vectors, fonts with per-character metrics, and UiEvent, the
// listener list every control reports through.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel {

class UiInput;

// A colour of four 8-bit channels.
struct Color32 {
  std::uint8_t r{0}, g{0}, b{0}, a{255};
  bool operator==(const Color32&) const = default;
};

// A colour of four float channels in [0, 1].
struct Color {
  float r{0}, g{0}, b{0}, a{1};
  bool operator==(const Color&) const = default;
};
// Channel by channel, alpha included.
inline Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
inline Color operator*(const Color& x, float f) { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
// t is clamped to [0, 1]; t = 1 gives `to` exactly.
Color LerpColor(const Color& from, const Color& to, float t);

struct Vector2 {
  float x{0}, y{0};
  bool operator==(const Vector2&) const = default;
};

struct Vector4 {
  float x{0}, y{0}, z{0}, w{0};
  bool operator==(const Vector4&) const = default;
};

// Glyph metrics of a font. A font may lack information for a character until it was prepared at
// that size (as dynamic fonts in engines do).
class Font {
 public:
  virtual ~Font() = default;
  // Makes the characters of `text` available at `size` in the normal style.
  virtual void RequestCharacters(std::u16string_view text, int size) = 0;
  // The advance width of a character at `size`, or nullopt when the font has no information for it.
  virtual std::optional<int> GetCharacterAdvance(char16_t c, int size) const = 0;
};

// A font whose advances are fixed: `size` for CJK and full-width characters, half of it for the
// rest, unless overridden per character. Characters become known once requested.
class FixedAdvanceFont final : public Font {
 public:
  void RequestCharacters(std::u16string_view text, int size) override;
  std::optional<int> GetCharacterAdvance(char16_t c, int size) const override;
  void SetAdvance(char16_t c, int advance) { m_overrides[c] = advance; }

 private:
  std::unordered_map<char16_t, int> m_overrides;
  std::unordered_map<int, std::u16string> m_prepared;  // size -> characters prepared
};

// ---------------------------------------------------------------------------------------------
// Events

// An event of listeners taking Args, invoked in order of addition. Listeners added or removed while
// it is invoked take effect from the next invocation.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
  }
  bool RemoveListener(ListenerId id) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
      if (it->first == id) {
        m_listeners.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { m_listeners.clear(); }
  [[nodiscard]] std::size_t listenerCount() const { return m_listeners.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = m_listeners;
    for (const auto& [id, listener] : snapshot)
      if (listener) listener(args...);
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> m_listeners;
  ListenerId m_nextId{1};
};

// Click listeners of buttons.
using ButtonClickedEvent = UiEvent<>;


// Clamped to [0, 1]; NaN counts as 0.
[[nodiscard]] inline float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace quorvel
