/*
 * Feeds a button simulated pointer and submit input and checks which events come out, in which
 * order and at what game time, then covers the caption lookup and the static helpers that build
 * and find UI nodes. Listeners in the fixture write every event to one trace, and Take() empties
 * it, so each check sees only what happened since the last. Down, up and click arrive within the
 * input call, but a long press comes from a task that advances with the frames, so it needs engine
 * steps while the button is held.
 */
#include "ui/ui_button_extension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A button drawn by an image, whose six events write their names (long presses with the game time)
// into one trace, so tests see the order across events.
class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() {
    button.onClick().AddListener([this] { trace.push_back("click"); });
    button.onLongClick().AddListener([this] { trace.push_back("long@" + std::to_string(engine.time())); });
    button.onDown().AddListener([this] { trace.push_back("down"); });
    button.onUp().AddListener([this] { trace.push_back("up"); });
    button.onEnter().AddListener([this] { trace.push_back("enter"); });
    button.onExit().AddListener([this] { trace.push_back("exit"); });
  }
  // std::exchange hands over the collected events and leaves an empty trace behind.
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  void Hold(double seconds, double dt) {
    // Steps of 0.25 or 0.5 add up exactly in binary, so Hold(2, 0.25) is eight frames. A step such
    // as 0.1 can round to just under the target and run one frame more.
    for (double held = 0; held < seconds; held += dt) engine.Step(dt);
  }
  static std::string LongAt(double t) { return "long@" + std::to_string(t); }

  // Declared before the engine so that it is destroyed after it; the listeners hold this and write
  // here for as long as the button lives.
  std::vector<std::string> trace;
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  SceneNode& node = engine.CreateNode("Button");
  // Must be added before the button, which is expected to have this image as its target graphic.
  ImageView& image = node.AddComponent<ImageView>();
  UIButtonExtension& button = node.AddComponent<UIButtonExtension>();
};

TEST_F(ButtonTest, DefaultsOfAFreshButton) {
  EXPECT_EQ(button.onLongWaitTime, 1.5f);
  EXPECT_FALSE(button.onLongContinue);
  EXPECT_EQ(button.clickAuidoName, "");
  EXPECT_FALSE(button.isDown());
  EXPECT_FALSE(button.isEnter());
  EXPECT_EQ(button.targetGraphic.get(), &image);
}

TEST_F(ButtonTest, AShortPressReportsDownUpThenClickAndNoLongPress) {
  // Moving the pointer in first is what produces the enter event; tests that call Press alone have
  // none in their trace.
  input.MoveTo(&node);
  input.Press(node);
  EXPECT_TRUE(button.isDown());
  EXPECT_TRUE(button.isEnter());
  Hold(1.5, 0.25);  // exactly the wait: not more than it
  input.Release(&node);
  input.MoveTo(nullptr);
  EXPECT_THAT(Take(), ElementsAre("enter", "down", "up", "click", "exit"));
  EXPECT_FALSE(button.isDown());
  EXPECT_FALSE(button.isEnter());
  // Five more seconds after the release would expose a watcher still counting. It has to end
  // without a late long press and leave no task running.
  engine.Step(5);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(button.runningTaskCount(), 0u);
}

// The long press comes at the first frame after more than the wait; with repetition the wait
// starts again at each long press, so frame durations decide exactly when.
TEST(ButtonTimingTest, LongPressTimingFollowsTheFrames) {
  // In the second row 1.75 is the first frame time above 1.5. Counting restarts there, so 3.25 is
  // exactly the wait and does not fire, 3.5 does, and the next would fall after the 4 s hold. With
  // frames of 0.5 the same rule gives 2.0 and 4.0.
  const struct {
    bool repeat;
    float wait;
    double dt;
    double hold;
    std::vector<double> at;
  } cases[] = {
      {false, 1.5f, 0.25, 4, {1.75}},
      {true, 1.5f, 0.25, 4, {1.75, 3.5}},
      {false, 1.5f, 0.5, 4, {2.0}},
      {true, 1.5f, 0.5, 4, {2.0, 4.0}},
      {true, 0.5f, 0.25, 2, {0.75, 1.5}},
      {true, 0, 0.25, 1, {0.25, 0.5, 0.75, 1.0}},  // every frame, never twice in one
  };
  for (const auto& c : cases) {
    Engine fresh(QuietEngineSettings());  // each case starts at game time 0
    UiInput& in = fresh.CreateNode("UiInput").AddComponent<UiInput>();
    SceneNode& n = fresh.CreateNode("Button");
    auto& b = n.AddComponent<UIButtonExtension>();
    b.onLongContinue = c.repeat;
    b.onLongWaitTime = c.wait;
    std::vector<double> at;
    b.onLongClick().AddListener([&] { at.push_back(fresh.time()); });
    in.Press(n);
    for (double held = 0; held < c.hold; held += c.dt) fresh.Step(c.dt);
    in.Release(&n);
    // Eight further frames after the release, so that a repeating press that failed to stop would
    // add times to the list.
    fresh.Step(c.dt * 8);
    // Exact comparison of doubles works here because every frame length in the table is a binary
    // fraction.
    EXPECT_EQ(at, c.at) << "repeat " << c.repeat << " wait " << c.wait << " dt " << c.dt;
  }
}

TEST_F(ButtonTest, ALongPressDoesNotCancelTheClick) {
  input.Press(node);
  Hold(2, 0.25);
  input.Release(&node);
  EXPECT_THAT(Take(), ElementsAre("down", LongAt(1.75), "up", "click"));
}

TEST_F(ButtonTest, APressRightAfterATapHasOneWatcher) {
  // The tap's watcher has not seen its release yet when the second press comes in the same frame.
  input.Tap(node);
  input.Press(node);
  Hold(2, 0.25);
  input.Release(&node);
  // There is one enter because the tap leaves the pointer inside. A second watcher would show up
  // as a second long press at 1.75.
  EXPECT_THAT(Take(), ElementsAre("enter", "down", "up", "click", "down", LongAt(1.75), "up", "click"));
}

TEST_F(ButtonTest, NoLongPressWhileGameTimeStands) {
  engine.setTimeScale(0);
  input.Press(node);
  // Twenty frames pass, but at time scale 0 game time does not move, so the wait is never
  // exceeded. Down, up and click do not depend on time.
  Hold(10, 0.5);
  input.Release(&node);
  EXPECT_THAT(Take(), ElementsAre("down", "up", "click"));
}

// Press, release, click and submit are all swallowed; only the hover events pass. The tap brings
// the pointer in and the final move takes it out, hence one of each.
TEST_F(ButtonTest, ANonInteractableButtonStillReportsEntryAndExit) {
  button.setInteractable(false);
  input.Tap(node);
  input.Press(node);
  Hold(3, 0.5);
  input.Release(&node);
  input.Submit(node);
  input.MoveTo(nullptr);
  EXPECT_THAT(Take(), ElementsAre("enter", "exit"));
  EXPECT_EQ(button.visualState(), SelectionState::Disabled);
}

TEST_F(ButtonTest, OnlyAPressOnTheButtonMakesARelease) {
  input.PointerUp(node);  // no press before it
  EXPECT_THAT(Take(), IsEmpty());

  // A secondary press must not mark the button as down or start a watcher, and the up and click
  // that follow it must stay silent too.
  PointerEventData secondary;
  secondary.button = PointerButton::Secondary;
  input.PointerDown(node, secondary);
  EXPECT_FALSE(button.isDown());
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Normal);  // the base control never saw it
  Hold(3, 0.5);
  input.PointerUp(node, secondary);
  input.PointerClick(node, secondary);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(button.runningTaskCount(), 0u);
}

TEST_F(ButtonTest, ExitIsReportedOnlyWhenThePointerWasInside) {
  // The pointer never entered, so this exit has nothing to close and is not reported.
  input.PointerExit(node);
  EXPECT_THAT(Take(), IsEmpty());
  input.PointerEnter(node);
  input.PointerExit(node);
  EXPECT_THAT(Take(), ElementsAre("enter", "exit"));
}

// Disabling clears the pointer flags: a held button neither long-presses nor reports release or
// exit afterwards, even once enabled again.
TEST_F(ButtonTest, DisablingForgetsThePointer) {
  input.MoveTo(&node);
  input.Press(node);
  // Leaves the watcher running with 0.5 s of its 1.5 s used when the node goes inactive. The 3 s
  // held after reactivation would be enough for a long press if the press were remembered.
  engine.Step(0.5);
  node.setActive(false);
  EXPECT_FALSE(button.isDown());
  EXPECT_FALSE(button.isEnter());
  node.setActive(true);
  Hold(3, 0.5);
  input.PointerUp(node);
  input.PointerExit(node);
  EXPECT_THAT(Take(), ElementsAre("enter", "down"));
}

TEST_F(ButtonTest, SubmitClicksAndFlashesPressedForTheFadeDuration) {
  button.colors.fadeDuration = 0.25f;
  input.Submit(node);
  EXPECT_THAT(Take(), ElementsAre("click"));
  EXPECT_EQ(button.visualState(), SelectionState::Pressed);
  EXPECT_EQ(image.fadeTarget(), button.colors.pressedColor);
  // After two frames 0.1875 s have passed, less than the fade of 0.25, and the third reaches it
  // exactly. Reaching the duration ends the flash, unlike the long press, which needs more than
  // its wait.
  const struct {
    double dt;
    SelectionState shown;
  } frames[] = {{0.125, SelectionState::Pressed}, {0.0625, SelectionState::Pressed}, {0.0625, SelectionState::Normal}};
  engine.setTimeScale(0);  // the flash runs on unscaled time
  for (const auto& f : frames) {
    engine.Step(f.dt);
    EXPECT_EQ(button.visualState(), f.shown);
  }
  EXPECT_EQ(image.fadeTarget(), button.colors.normalColor);
  EXPECT_EQ(button.runningTaskCount(), 0u);
}

TEST_F(ButtonTest, SubmitOnAnUnusableButtonDoesNothing) {
  button.setInteractable(false);
  input.Submit(node);
  button.setInteractable(true);
  button.setEnabled(false);
  input.Submit(node);
  // Called directly rather than through the input, so the button itself has to refuse while
  // disabled.
  button.Press();
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(button.runningTaskCount(), 0u);
}

TEST_F(ButtonTest, EventsCanBeReplacedWhole) {
  ButtonClickedEvent replacement;
  replacement.AddListener([this] { trace.push_back("replacement"); });
  // The fixture's click listener goes with the old event, so "click" is missing below while the
  // other events still report.
  button.setOnClick(replacement);
  input.Tap(node);
  EXPECT_THAT(Take(), ElementsAre("enter", "down", "up", "replacement"));
}

TEST_F(ButtonTest, CaptionIsTheChildNamedTextOrElseTheFirstChild) {
  struct Child {
    const char* name;
    bool label;
  };
  // A child named Text wins if it has a label; otherwise only the first child is tried. That is
  // why the fourth case has no caption although its second child carries a label.
  const struct {
    const char* what;
    std::vector<Child> children;
    int caption;  // index of the child whose label is the caption, -1 for none
  } cases[] = {
      {"no children", {}, -1},
      {"a child named Text, not first", {{"Icon", true}, {"Text", true}}, 1},
      {"no Text: the first child", {{"Caption", true}, {"Other", true}}, 0},
      {"first child without a label", {{"Icon", false}, {"Caption", true}}, -1},
      {"Text without a label: the first child", {{"Label", true}, {"Text", false}}, 0},
  };
  for (const auto& c : cases) {
    SceneNode& b = engine.CreateNode("B");
    auto& ext = b.AddComponent<UIButtonExtension>();
    std::vector<TextLabel*> labels;
    for (const Child& child : c.children) {
      SceneNode& n = engine.CreateNode(child.name, &b);
      labels.push_back(child.label ? &n.AddComponent<TextLabel>() : nullptr);
      // Gives each label a known text, so a label changed by mistake can be noticed below.
      if (labels.back()) labels.back()->text = child.name;
    }
    TextLabel* expected = c.caption < 0 ? nullptr : labels[static_cast<std::size_t>(c.caption)];
    EXPECT_EQ(ext.getText(), expected) << c.what;
    ext.setText("重试");
    if (expected) {
      EXPECT_EQ(ext.text(), "重试") << c.what;
    } else {
      // Without a caption setText does nothing, text() is empty rather than an empty string, and
      // no other label may have been touched.
      EXPECT_EQ(ext.text(), std::nullopt) << c.what;
      for (TextLabel* l : labels) {
        if (l) {
          EXPECT_NE(l->text, "重试") << c.what;
        }
      }
    }
    engine.Destroy(b);
  }
}

// ---- Construction operations

TEST_F(ButtonTest, CreateNewUIMakesAnOverlayCanvasOnTheUiLayer) {
  SceneNode& canvas = UIButtonExtension::CreateNewUI();
  EXPECT_EQ(canvas.name(), "Canvas");
  EXPECT_EQ(canvas.layer(), NameToLayer("UI"));
  // ASSERT rather than EXPECT, because the next line reads through this pointer.
  ASSERT_NE(canvas.GetComponent<UiCanvas>(), nullptr);
  EXPECT_EQ(canvas.GetComponent<UiCanvas>()->renderMode, CanvasRenderMode::ScreenSpaceOverlay);
  EXPECT_NE(canvas.GetComponent<UiCanvasScaler>(), nullptr);
  EXPECT_NE(canvas.GetComponent<UiRaycaster>(), nullptr);
}

TEST_F(ButtonTest, CreatedNodesTakeTheirParentsLayerAndTextIsStretchedOverIt) {
  SceneNode& root = UIButtonExtension::CreateUIElementRoot("Dialog", 300, 200);
  EXPECT_EQ(root.GetComponent<UiRect>()->sizeDelta, (Vector2{300, 200}));
  // Set after the root was created, so a 5 found on the nodes below can only have come from their
  // parent.
  root.setLayer(5);

  SceneNode& loose = UIButtonExtension::CreateUIObject("Loose", nullptr);
  SceneNode& grandchild = engine.CreateNode("Deep", &loose);
  EXPECT_EQ(loose.parent(), nullptr);
  EXPECT_EQ(loose.GetComponent<UiRect>()->sizeDelta, (Vector2{100, 100}));
  // Reparenting must keep this local position, and the layer must reach the whole subtree,
  // including the grandchild created before the move.
  loose.transform().localPosition = {7, 8, 0};
  UIButtonExtension::SetParentAndAlign(loose, &root);
  EXPECT_EQ(loose.parent(), &root);
  EXPECT_EQ(loose.transform().localPosition, (Vector3{7, 8, 0}));
  EXPECT_EQ(grandchild.layer(), 5);

  SceneNode& text = UIButtonExtension::CreateUIText("Text", "确定", &root);
  EXPECT_EQ(text.parent(), &root);
  EXPECT_EQ(text.layer(), 5);
  auto* label = text.GetComponent<TextLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "确定");
  EXPECT_EQ(label->alignment, TextAlignment::MiddleCenter);
  EXPECT_FLOAT_EQ(label->color.r, 0.19607843f);
  // Reuses the measured red for all three channels, which checks for an opaque grey without
  // repeating the rounded literal.
  EXPECT_EQ(label->color, (Color{label->color.r, label->color.r, label->color.r, 1}));
  auto* rect = text.GetComponent<UiRect>();
  // Anchors at opposite corners with a zero size delta make the text exactly as large as its
  // parent.
  EXPECT_EQ(rect->anchorMin, (Vector2{0, 0}));
  EXPECT_EQ(rect->anchorMax, (Vector2{1, 1}));
  EXPECT_EQ(rect->sizeDelta, (Vector2{0, 0}));
}

TEST_F(ButtonTest, FindResSearchesInactiveObjectsToo) {
  SceneNode& hidden = engine.CreateNode("Hidden");
  SceneNode& deep = engine.CreateNode("Deep", &hidden);
  auto& label = deep.AddComponent<TextLabel>();
  // Only the parent is switched off, yet the child becomes inactive with it, so both lookups of
  // "Deep" have to look beneath an inactive node.
  hidden.setActive(false);
  EXPECT_EQ(UIButtonExtension::findRes<SceneNode>("Deep"), &deep);
  EXPECT_EQ(UIButtonExtension::findRes<TextLabel>("Deep"), &label);
  // The template argument picks what is returned: the node itself or a component of that type on a
  // node of that name. Null means that either the name or the component was not found.
  EXPECT_EQ(UIButtonExtension::findRes<UIButtonExtension>("Button"), &button);
  EXPECT_EQ(UIButtonExtension::findRes<TextLabel>("Button"), nullptr);  // a node of that name, no label
  EXPECT_EQ(UIButtonExtension::findRes<SceneNode>("Nowhere"), nullptr);
}

}  // namespace
}  // namespace quorvel
