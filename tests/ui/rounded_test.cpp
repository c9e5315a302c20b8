/*
 * Checks that a Rounded component gives its node's image a material carrying the rectangle's size,
 * a left-side flag and a radius in one vector. The values are read back from the material, first
 * after the component is added and then after a resize followed by a focus event.
 */
#include "ui/rounded.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace quorvel {
namespace {

TEST(Rounded, GivesTheImageAMaterialWithSizeFlagAndRadius) {
  Engine engine{QuietEngineSettings()};
  auto shader = std::make_shared<Shader>("UI/Rounded");
  struct Case {
    std::shared_ptr<const Shader> shader;
    float radius;
    bool hideLeft;
    std::optional<Vector4> picSize;
  } cases[] = {
      {shader, 25, true, Vector4{200, 100, 1, 25}},
      {shader, 8, false, Vector4{200, 100, 0, 8}},
      {nullptr, 25, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SceneNode& n = engine.CreateNode("Photo");
    n.AddComponent<UiRect>().sizeDelta = {200, 100};
    auto& image = n.AddComponent<ImageView>();
    // The first and third cases pass only the shader, so they also pin the defaults: hideLeft true
    // and radius 25.
    c.hideLeft && c.radius == 25 ? n.AddComponent<Rounded>(c.shader) : n.AddComponent<Rounded>(c.shader, c.radius, c.hideLeft);
    if (!c.picSize) {
      EXPECT_EQ(image.material, nullptr);
      continue;
    }
    ASSERT_NE(image.material, nullptr);
    EXPECT_EQ(image.material->shader(), shader);
    EXPECT_EQ(image.material->GetVector("pic_size"), c.picSize);
  }
}

TEST(Rounded, RefreshesForTheNewSizeWhenTheAppRegainsFocus) {
  Engine engine{QuietEngineSettings()};
  SceneNode& n = engine.CreateNode("Photo");
  auto& rect = n.AddComponent<UiRect>();
  rect.sizeDelta = {200, 100};
  auto& image = n.AddComponent<ImageView>();
  n.AddComponent<Rounded>(std::make_shared<Shader>("UI/Rounded"));
  rect.sizeDelta = {300, 150};
  engine.SendAppFocus(true);
  // Only width and height change; the flag 1 and the radius 25 are carried over.
  EXPECT_EQ(image.material->GetVector("pic_size"), (Vector4{300, 150, 1, 25}));
}

}  // namespace
}  // namespace quorvel
