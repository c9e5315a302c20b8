// RichText: the markup of text labels, split into runs of one colour and one size. Only the tags
// "color" (#RRGGBB or #RRGGBBAA) and "size" (pixels) are markup; anything else stays text, and a
// closing tag without its opening one is dropped.
//
//   for (const RichTextRun& run : ParseRichText("<color=#FD3E58FF><size=26>提示</size></color>"))
//     Draw(run.text, run.color.value_or(labelColor), run.size.value_or(label.fontSize));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/engine_ui.h"

namespace quorvel {

struct RichTextRun {
  std::string text;              // UTF-8, line feeds kept, carriage returns dropped
  std::optional<Color> color;    // the innermost open colour tag
  std::optional<int> size;       // the innermost open size tag
  bool operator==(const RichTextRun&) const = default;
};

// Sizes outside 1 to 512 pixels are not markup (they stay text).
[[nodiscard]] std::vector<RichTextRun> ParseRichText(std::string_view text);

}  // namespace quorvel
