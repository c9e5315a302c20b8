/*
 * Checks that extra graphics on child nodes follow the state of a button or toggle by fading
 * between colours. A transition component takes whatever colours are left unset, and the fade
 * duration, from its control at the moment it is added. Each test therefore sets up the control
 * completely before adding the transition, then changes the state by input or setter and steps
 * frames to watch the fade.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_input.h"
#include "support/log_capture.h"
#include "ui/button_transition_graphic.h"
#include "ui/toggle_transition_graphic.h"
#include "ui/ui_button_extension.h"

namespace quorvel {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kUnset{0, 0, 0, 0};  // alpha 0: take the control's colour

class TransitionTest : public ::testing::Test {
 protected:
  void Step(int frames) {
    // With 0.05 s a frame, four frames cover the 0.2 s fades used below.
    for (int i = 0; i < frames; ++i) engine.Step(0.05);
  }
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
};

TEST_F(TransitionTest, GraphicsWithoutEntriesOrTintRemoveThemselves) {
  SceneNode& n = engine.CreateNode("Button");
  n.AddComponent<ImageView>();
  n.AddComponent<UIButtonExtension>();
  // Gone when AddComponent returns (outside a frame): only the node is asked afterwards.
  (void)n.AddComponent<ButtonTransitionGraphic>();
  EXPECT_EQ(n.GetComponent<ButtonTransitionGraphic>(), nullptr);

  SceneNode& t = engine.CreateNode("Toggle");
  // A toggle that swaps sprites has no colour tint to pass on, so the caption's transition goes
  // away even though it has both a toggle and a label.
  t.AddComponent<ToggleControl>().transition = SelectableTransition::SpriteSwap;
  SceneNode& caption = engine.CreateNode("Caption", &t);
  caption.AddComponent<TextLabel>();
  (void)caption.AddComponent<ToggleTransitionGraphic>();
  EXPECT_EQ(caption.GetComponent<ToggleTransitionGraphic>(), nullptr);
}

TEST_F(TransitionTest, ButtonColoursDefaultToTheButtonsAndTheDisabledFadeBlocksFeedback) {
  SceneNode& n = engine.CreateNode("Button");
  n.AddComponent<ImageView>();
  auto& button = n.AddComponent<UIButtonExtension>();
  button.colors.fadeDuration = 0.2f;
  int downs = 0;
  button.onDown().AddListener([&] { ++downs; });
  SceneNode& iconNode = engine.CreateNode("Icon", &n);
  auto& icon = iconNode.AddComponent<ImageView>();
  // The entry's colours are pressed, normal and disabled, in that order. Only the pressed one is
  // given; the other two are filled in from the button.
  auto& transition = iconNode.AddComponent<ButtonTransitionGraphic>(std::vector<TransGraphic>{{&icon, kRed, kUnset, kUnset}}, &button);
  const TransGraphic& entry = transition.targetGraphics[0];
  EXPECT_EQ(entry.pressColor, kRed);
  EXPECT_EQ(entry.defaultColor, button.colors.normalColor);
  EXPECT_EQ(entry.disableColor, button.colors.disabledColor);
  EXPECT_EQ(transition.duration(), 0.2f);

  transition.setInteractable(false);
  // The fade target changes within the call, while the visible tint arrives only after the frames
  // stepped next.
  EXPECT_EQ(icon.fadeTarget(), button.colors.disabledColor);
  Step(4);
  EXPECT_EQ(icon.tint(), button.colors.disabledColor);
  input.Press(iconNode);  // no pressed tint, and the button never hears it
  EXPECT_EQ(icon.tint(), button.colors.disabledColor);
  EXPECT_FALSE(button.isDown());
  input.Release(&iconNode);

  transition.setInteractable(true);
  Step(4);
  input.Press(iconNode);
  EXPECT_EQ(icon.fadeTarget(), kRed);
  EXPECT_TRUE(button.isDown());
  // The count covers only this second press: the one made while disabled was dropped, not kept for
  // later.
  EXPECT_EQ(downs, 1);
  input.Release(&iconNode);
  EXPECT_EQ(icon.fadeTarget(), button.colors.normalColor);
  EXPECT_FALSE(button.isDown());
}

TEST_F(TransitionTest, ToggleStartsOnAtOnceAndFadesOffOverTheToggleDuration) {
  struct Case {
    const char* what;
    bool label;
  } cases[] = {{"image", false}, {"text label", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneNode& t = engine.CreateNode("Toggle");
    t.AddComponent<ImageView>().color = kBlue;  // the background: the on colour when unset
    auto& toggle = t.AddComponent<ToggleControl>();
    toggle.colors.fadeDuration = 0.2f;
    // Switched on before the transition exists, so the transition finds an on toggle when it
    // starts.
    toggle.setIsOn(true);
    SceneNode& target = engine.CreateNode("Target", &t);
    Graphic* graphic = c.label ? static_cast<Graphic*>(&target.AddComponent<TextLabel>()) : &target.AddComponent<ImageView>();
    // The two nulls make it look for its own references: the toggle is found on the parent node,
    // the graphic on its own. Red is the off colour.
    auto& transition = target.AddComponent<ToggleTransitionGraphic>(nullptr, nullptr, kRed);
    EXPECT_EQ(transition.toggle.get(), &toggle);
    EXPECT_EQ(transition.targetGraphic.get(), graphic);
    EXPECT_EQ(transition.textComp() != nullptr, c.label);
    EXPECT_EQ(transition.onColor, kBlue);
    Step(1);
    // The toggle's fade is read from the graphic's color itself, whereas the button test reads
    // tint and fadeTarget.
    EXPECT_EQ(graphic->color, kBlue);  // no fade at start

    toggle.setIsOn(false);
    Step(2);  // the fade runs from the next frame: 0.1 of 0.2 s so far
    EXPECT_NE(graphic->color, kBlue);
    EXPECT_NE(graphic->color, kRed);
    // Five frames in all, 0.25 s, which leaves one frame to spare over the 0.2 s fade because it
    // begins a frame late.
    Step(3);
    EXPECT_EQ(graphic->color, kRed);
  }
}

}  // namespace
}  // namespace quorvel
