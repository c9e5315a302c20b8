#include "engine/ui/ui_layout.h"

#include "engine/engine.h"

namespace quorvel {

Vector2 UiRect::rectSize() const {
  Vector2 parentSize{static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
  if (SceneNode* parent = node().parent())
    if (const auto* rect = parent->GetComponent<UiRect>()) parentSize = rect->rectSize();
  return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void UiRect::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 now = rectSize();
  if (axis == 0) sizeDelta.x += size - now.x;
  else sizeDelta.y += size - now.y;
}

int NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "UI") return 5;
  return -1;
}

}  // namespace quorvel
