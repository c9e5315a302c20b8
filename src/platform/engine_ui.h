// Engine UI kinds: colours, fonts with per-character metrics, and text labels. Drawing is not here:
// a renderer (terminal or window) reads these components' state.
//
//   auto& label = node.AddComponent<TextLabel>();
//   label.text = "正在检查更新"; label.fontSize = 28; label.rectWidth = 400;
//   label.font = &font;   // any Font; FixedAdvanceFont for headless use
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/component.h"

namespace quorvel {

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

// A text label: the text (rich-text tags kept in it), colour, font, font size and the width of its
// rectangle.
class TextLabel : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  int fontSize{14};
  Font* font{nullptr};
  float rectWidth{0};
};

}  // namespace quorvel
