// ModalPanel: what the window's modal panels (the host's dialog, the photo picker) share: their
// palette, a panel centred on the screen, and the dim over the lesson with the panel's ground on it.
//
//   const Rect panel = ModalPanel::Centred(width, height, 640, panelHeight);
//   ModalPanel::DrawGround(*ImGui::GetWindowDrawList(), width, height, panel);  // then its texts
#pragma once

#include <imgui.h>

#include <algorithm>

#include "engine/ui/engine_ui.h"
#include "preview/window_text.h"

namespace quorvel::ModalPanel {

inline constexpr Color kDim{0, 0, 0, 0.45f};
inline constexpr Color kPanel{0.97f, 0.96f, 0.93f, 1};
inline constexpr Color kInk{0.13f, 0.14f, 0.16f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

// At most `maxWidth` wide, 40 pixels from each side on a narrower screen.
inline Rect Centred(float screenWidth, float screenHeight, float maxWidth, float height) {
  const float width = std::min(maxWidth, std::max(0.0f, screenWidth - 80));
  return Rect{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// First into the pass's draw list, so the texts and buttons drawn after lie on it.
inline void DrawGround(ImDrawList& list, float screenWidth, float screenHeight, const Rect& panel) {
  list.AddRectFilled(ImVec2(0, 0), ImVec2(screenWidth, screenHeight), ToImColor(kDim));
  list.AddRectFilled(ImVec2(panel.x, panel.y), ImVec2(panel.x + panel.width, panel.y + panel.height), ToImColor(kPanel), 14);
}

}  // namespace quorvel::ModalPanel
