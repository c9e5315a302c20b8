// What the scene drawer asks of its painter for the built-in looks, recorded without a window.
#include "preview/ui_scene_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/tweens.h"
#include "support/log_capture.h"
#include "ui/rounded.h"

namespace quorvel {
namespace {

// Records each drawing call as a word and its rectangle.
class RecordingPainter final : public UiPainter {
 public:
  struct Call {
    std::string what;
    Rect rect;
    Color color;
    float rounding{0};
  };
  std::vector<Call> calls;

  void PushClip(const Rect&) override {}
  void PopClip() override {}
  // Colours as a renderer draws them, group fades applied.
  void FillRect(const Rect& r, Color c, float rounding) override { calls.push_back({"fill", r, Faded(c), rounding}); }
  void StrokeRect(const Rect& r, Color c, float, float) override { calls.push_back({"stroke", r, Faded(c)}); }
  bool DrawSprite(const Rect&, std::string_view, Color, float, float) override { return false; }
  void DrawText(const Rect& r, std::string_view, float, Color c, TextAlignment, bool, float, TextOverflow) override {
    calls.push_back({"text", r, Faded(c)});
  }
  std::string Words() const {
    std::string out;
    for (const Call& call : calls) out += (out.empty() ? "" : " ") + call.what;
    return out;
  }
};

class DrawerTest : public ::testing::Test {
 protected:
  ToggleControl& Toggle() {
    SceneNode& canvas = engine.CreateNode("Canvas");
    canvas.AddComponent<UiCanvas>();
    SceneNode& row = engine.CreateNode("Row", &canvas);
    row.AddComponent<UiRect>().sizeDelta = {400, 60};
    return row.AddComponent<ToggleControl>();
  }
  std::string Drawn() {
    painter.calls.clear();
    drawer.Draw(engine, painter);
    return painter.Words();
  }

  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiSceneDrawer drawer;
  RecordingPainter painter;
};

// A toggle draws no box of its own unless styled to, and none at all once the author gives a check.
TEST_F(DrawerTest, AToggleDrawsABoxOnlyWhenStyledTo) {
  ToggleControl& toggle = Toggle();
  EXPECT_EQ(Drawn(), "fill");  // the face only
  EXPECT_EQ(painter.calls[0].color, toggle.look.offColor);
  toggle.setIsOn(true);
  EXPECT_EQ(Drawn(), "fill");
  EXPECT_EQ(painter.calls[0].color, toggle.look.onColor);

  toggle.look.mark = ToggleMark::CheckBox;
  toggle.look.checkColor = Color{1, 0, 0, 1};
  EXPECT_EQ(Drawn(), "fill stroke fill");
  EXPECT_EQ(painter.calls[2].color, (Color{1, 0, 0, 1}));
  EXPECT_LE(painter.calls[1].rect.x + painter.calls[1].rect.width, painter.calls[0].rect.x + 60);  // at the left

  SceneNode& check = engine.CreateNode("Check", &toggle.node());
  check.AddComponent<UiRect>();
  toggle.setGraphic(&check.AddComponent<ImageView>());
  EXPECT_EQ(Drawn(), "fill fill");  // the face and the author's check
  ImageView& face = toggle.node().AddComponent<ImageView>();
  toggle.targetGraphic = &face;
  EXPECT_EQ(Drawn(), "fill fill");  // the author's face and check, no built-in face
}

// An image with the rounded shader's material is drawn with its corners rounded by the radius the
// material carries, at most half its shorter side; without one its corners stay square.
TEST_F(DrawerTest, RoundedImagesAreDrawnWithTheirMaterialsRadius) {
  struct Case {
    float radius;
    bool rounded;
    float drawn;
  };
  for (const Case& c : {Case{25, true, 25}, Case{80, true, 50}, Case{25, false, 0}}) {
    SCOPED_TRACE(c.radius);
    SceneNode& canvas = engine.CreateNode("Canvas");
    canvas.AddComponent<UiCanvas>();
    SceneNode& card = engine.CreateNode("Card", &canvas);
    card.AddComponent<UiRect>().sizeDelta = {200, 100};
    card.AddComponent<ImageView>();
    if (c.rounded) card.AddComponent<Rounded>(std::make_shared<Shader>("UI/Rounded"), c.radius);
    EXPECT_EQ(Drawn(), "fill");
    EXPECT_EQ(painter.calls.front().rounding, c.drawn);
    engine.Destroy(canvas);
    engine.Step(1.0 / 60);
  }
}

// One fade for a panel and all under it: each graphic is drawn at its own alpha times the
// groups' above it, frame by frame, and a fade back shows the graphics' own colours again.
TEST_F(DrawerTest, AGroupFadeReachesEveryGraphicUnderItsNodeAndNothingElse) {
  SceneNode& canvas = engine.CreateNode("Canvas");
  canvas.AddComponent<UiCanvas>();
  SceneNode& panel = engine.CreateNode("Panel", &canvas);
  panel.AddComponent<ImageView>();
  SceneNode& hint = engine.CreateNode("Hint", &panel);
  SceneNode& word = engine.CreateNode("Word", &hint);
  word.AddComponent<TextLabel>().color = Color{0, 0, 0, 0.5f};
  engine.CreateNode("Beside", &canvas).AddComponent<ImageView>();
  hint.AddComponent<UiCanvasGroup>().alpha = 0.5f;  // nested under the panel's
  auto alphas = [&] {
    Drawn();
    std::vector<float> out;
    for (const auto& call : painter.calls) out.push_back(call.color.a);
    return out;  // the panel, the word, the image beside
  };
  const TweenId fade = Tweens::FadeGroup(panel, 0, 0.4f);
  ASSERT_NE(fade, 0u);
  Tweens::SetEase(fade, TweenEase::Linear);
  engine.Step(0.1);
  engine.Step(0.1);
  std::vector<float> half = alphas();
  ASSERT_EQ(half.size(), 3u);
  EXPECT_NEAR(half[0], 0.5f, 1e-4);
  EXPECT_NEAR(half[1], 0.5f * 0.5f * 0.5f, 1e-4);
  EXPECT_EQ(half[2], 1.0f);
  engine.Step(0.2);
  EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 1}));

  Tweens::FadeGroup(panel, 1, 0.1f);
  engine.Step(0.1);
  EXPECT_EQ(alphas(), (std::vector<float>{1, 0.25f, 1}));
  EXPECT_EQ(word.GetComponent<TextLabel>()->color.a, 0.5f);
  EXPECT_EQ(panel.GetComponents<UiCanvasGroup>().size(), 1u);  // one group, faded again
}

}  // namespace
}  // namespace quorvel
