/*
 * Splits label markup into styled runs in one pass. Plain characters gather in a pending string; a
 * recognised tag first flushes them under the styles open so far, then pushes to or pops from a
 * stack. Colour and size have separate stacks, so their tags may close in either order.
 */
#include "engine/ui/rich_text.h"

#include <charconv>

namespace quorvel {

namespace {

std::optional<Color> ParseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // The whole string must be digits: "12G456" stops at the G and is refused.
  if (error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  // Six digits get an opaque alpha, so FF8000 is read as FF8000FF.
  if (hex.size() == 6) value = (value << 8) | 0xFFu;
  return Color{static_cast<float>((value >> 24) & 255) / 255.0f, static_cast<float>((value >> 16) & 255) / 255.0f,
               static_cast<float>((value >> 8) & 255) / 255.0f, static_cast<float>(value & 255) / 255.0f};
}

std::optional<int> ParseSize(std::string_view digits) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 512) return std::nullopt;
  return value;
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view text) {
  std::vector<RichTextRun> runs;
  std::vector<Color> colors;
  std::vector<int> sizes;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    RichTextRun run;
    run.text = std::move(pending);
    if (!colors.empty()) run.color = colors.back();
    if (!sizes.empty()) run.size = sizes.back();
    // Tags that enclose nothing leave no seam: "a<size=20></size>b" comes out as the single run
    // "ab".
    if (!runs.empty() && runs.back().color == run.color && runs.back().size == run.size)
      runs.back().text += run.text;
    else
      runs.push_back(std::move(run));
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    pending.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r') {
      ++i;
      continue;
    }
    const std::size_t close = c == '<' ? text.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      pending.push_back(c);
      ++i;
      continue;
    }
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    bool markup = true;
    if (tag.starts_with("color=#")) {
      if (auto color = ParseHexColor(tag.substr(7))) {
        flush();
        colors.push_back(*color);
      } else {
        markup = false;
      }
    } else if (tag.starts_with("size=")) {
      if (auto size = ParseSize(tag.substr(5))) {
        flush();
        sizes.push_back(*size);
      } else {
        markup = false;
      }
    } else if (tag == "/color") {
      flush();
      if (!colors.empty()) colors.pop_back();
    } else if (tag == "/size") {
      flush();
      if (!sizes.empty()) sizes.pop_back();
    } else {
      markup = false;
    }
    // Just the '<' becomes text and scanning resumes right after it, so in "<<size=20>" the second
    // '<' still opens a size tag.
    if (!markup) {
      pending.push_back(c);
      ++i;
      continue;
    }
    i = close + 1;
  }
  // Tags left open style the text up to its end.
  flush();
  return runs;
}

}  // namespace quorvel
