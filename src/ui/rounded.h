// Rounded: gives the image on its node rounded corners through a material made from the rounded
// shader, which reads the vector "pic_size": (width, height, 1 or 0 for isHideLeft, radius).
// Refreshed at creation, when enabled, and when the app gains or loses focus. Scene data at creation:
//
//   image.node().AddComponent<Rounded>(roundedShader);            // radius 25, isHideLeft
#pragma once

#include <memory>

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class Rounded : public Component {
 public:
  explicit Rounded(std::shared_ptr<const Shader> roundedShader = nullptr, float radius = 25, bool isHideLeft = true)
      : radius(radius), isHideLeft(isHideLeft), roundedShader(std::move(roundedShader)) {}

  float radius;
  bool isHideLeft;
  std::shared_ptr<const Shader> roundedShader;  // without it nothing happens

  void Refresh();

  void onCreate() override { Refresh(); }
  void onEnable() override { Refresh(); }
  void onAppFocus(bool) override { Refresh(); }
};

}  // namespace quorvel
