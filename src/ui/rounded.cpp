/*
 * Each refresh with a shader builds a new material from the current values, so a later change of
 * size or radius needs another Refresh.
 */
#include "ui/rounded.h"

namespace quorvel {

void Rounded::Refresh() {
  if (!roundedShader) return;
  Vector2 size;
  if (const auto* rect = node().GetComponent<UiRect>()) size = rect->rectSize();
  auto material = std::make_shared<Material>(roundedShader);
  material->SetVector("pic_size", {size.x, size.y, isHideLeft ? 1.0f : 0.0f, radius});
  if (Graphic* graphic = node().GetComponent<Graphic>()) graphic->material = std::move(material);
}

}  // namespace quorvel
