/*
 * Collects the font sizes and characters that drawing asks for, then bakes them together into
 * ImGui's shared atlas. Get and NoteText run while a frame is drawn and only record what is
 * missing, setting m_dirty; Rebuild does the work later, for all sizes from the one file held in
 * m_data. A rebuild destroys the old fonts, so a pointer from Get must not be kept across it.
 */
#include "preview/window_fonts.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "preview/preview_window_error.h"

namespace quorvel {

namespace {
constexpr int kMinSize = 6;
constexpr int kMaxSize = 160;
}  // namespace

WindowFonts::WindowFonts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PreviewWindowError("PreviewWindow: cannot read the font " + path);
  m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (m_data.size() < 12) throw PreviewWindowError("PreviewWindow: not a font file: " + path);
}

void WindowFonts::AddSize(int size) {
  size = std::clamp(size, kMinSize, kMaxSize);
  // Only a new size marks the atlas dirty, so asking for the same size each frame costs no
  // rebuild.
  if (m_sizes.insert(size).second) m_dirty = true;
}

ImFont* WindowFonts::Get(float size) {
  const int wanted = std::clamp(static_cast<int>(std::lround(size)), kMinSize, kMaxSize);
  AddSize(wanted);
  // Nothing is baked before the first Rebuild, so ImGui's own first font stands in, or null if it
  // has none.
  if (m_fonts.empty()) return ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  auto above = m_fonts.lower_bound(wanted);
  if (above == m_fonts.end()) return std::prev(above)->second;
  if (above->first == wanted || above == m_fonts.begin()) return above->second;
  auto below = std::prev(above);
  // A tie goes to the smaller font: with 14 and 18 baked, 16 gives 14 and 17 gives 18.
  return (wanted - below->first <= above->first - wanted) ? below->second : above->second;
}

void WindowFonts::NoteText(std::string_view text) {
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, at, end);
    if (length <= 0) break;
    at += length;
    if (c < 0x20 || c > 0xFFFF) continue;  // the atlas holds 16-bit characters only
    const auto wc = static_cast<ImWchar>(c);
    if (!m_checked.insert(wc).second) continue;
    // One font answers for all sizes, since Rebuild bakes them with the same ranges.
    if (!m_fonts.empty() && m_fonts.begin()->second->FindGlyphNoFallback(wc)) continue;
    m_extra.insert(wc);
    m_dirty = true;
  }
}

bool WindowFonts::Rebuild() {
  if (!m_dirty) return false;
  m_dirty = false;
  if (m_sizes.empty()) m_sizes.insert(14);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
  for (ImWchar c : m_extra) builder.AddChar(c);
  // BuildRanges appends and ends the list with a zero; an old zero left in front would cut the new
  // ranges off.
  m_ranges.clear();
  builder.BuildRanges(&m_ranges);
  m_fonts.clear();
  for (int size : m_sizes) {
    ImFontConfig config;
    // Each size reads the same m_data buffer, which the string frees; an owning atlas would free
    // it too.
    config.FontDataOwnedByAtlas = false;
    // No horizontal oversampling: CJK glyphs stay sharp at their own size and the atlas a third.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    ImFont* font = atlas.AddFontFromMemoryTTF(m_data.data(), static_cast<int>(m_data.size()), static_cast<float>(size),
                                              &config, m_ranges.Data);
    if (font) m_fonts[size] = font;
  }
  atlas.Build();
  m_checked.clear();
  return true;
}

}  // namespace quorvel
