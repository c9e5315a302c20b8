// WindowFonts: the preview window's font atlas. One font per pixel size drawn, each holding the
// common simplified-Chinese range, Latin and punctuation, plus every other character the app has
// drawn. A size or character not baked yet is noted and baked by Rebuild, between two frames;
// until then the nearest size stands in, scaled.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <imgui.h>

namespace quorvel {

class WindowFonts {
 public:
  // Throws PreviewWindowError when the font file cannot be read.
  explicit WindowFonts(const std::string& path);

  // Bakes the sizes and characters noted so far when something is missing; true when the atlas
  // changed (its texture must be uploaded again). Never between NewFrame and Render.
  bool Rebuild();
  void AddSize(int size);

  // The font baked nearest to `size` pixels (sizes are bounded to 6..160); notes the size.
  ImFont* Get(float size);
  // Notes the characters of a UTF-8 text that the atlas lacks.
  void NoteText(std::string_view text);

 private:
  std::string m_data;                 // the font file; the atlas reads it, never owns it
  std::set<int> m_sizes;              // wanted
  std::map<int, ImFont*> m_fonts;     // baked
  std::set<ImWchar> m_extra;          // characters beyond the common ranges
  std::set<ImWchar> m_checked;        // characters known to be baked, or noted
  bool m_dirty{true};
  ImVector<ImWchar> m_ranges;         // alive while the atlas refers to it
};

}  // namespace quorvel
