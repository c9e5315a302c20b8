#include "engine/ui/engine_ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "tag.Event" for every UI event it receives; `throwOn` makes that event throw.
class EventRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public ISubmitHandler {
 public:
  EventRecorder(std::vector<std::string>& trace, std::string tag) : m_trace(trace), m_tag(std::move(tag)) {}
  std::string throwOn;
  std::function<void()> onClick;
  int lastClickCount{0};

  void OnPointerDown(PointerEventData& d) override {
    lastClickCount = d.clickCount;
    Hit("Down");
  }
  void OnPointerUp(PointerEventData&) override { Hit("Up"); }
  void OnPointerClick(PointerEventData&) override {
    Hit("Click");
    if (onClick) onClick();
  }
  void OnPointerEnter(PointerEventData&) override { Hit("Enter"); }
  void OnPointerExit(PointerEventData&) override { Hit("Exit"); }
  void OnSubmit(BaseEventData&) override { Hit("Submit"); }

 private:
  void Hit(const std::string& event) {
    m_trace.push_back(m_tag + "." + event);
    if (event == throwOn) throw std::runtime_error("handler failed");
  }
  std::vector<std::string>& m_trace;
  std::string m_tag;
};

class EngineUiTest : public ::testing::Test {
 protected:
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  EventRecorder& Record(SceneNode& node, const std::string& tag) { return node.AddComponent<EventRecorder>(trace, tag); }

  std::vector<std::string> trace;
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
};

// A button drawn by an image on its node, with a click counter.
struct ButtonFixture {
  explicit ButtonFixture(Engine& engine, const std::string& name = "Button")
      : node(engine.CreateNode(name)), image(node.AddComponent<ImageView>()), button(node.AddComponent<ButtonControl>()) {
    button.onClick().AddListener([this] { ++clicks; });
  }
  SceneNode& node;
  ImageView& image;
  ButtonControl& button;
  int clicks{0};
};

TEST(UiEventTest, ListenersRunInOrderOfAdditionAndChangesDuringInvokeWaitForTheNext) {
  UiEvent<int> event;
  std::vector<std::string> calls;
  UiEvent<int>::ListenerId second = 0;
  event.AddListener([&](int v) {
    calls.push_back("a" + std::to_string(v));
    event.RemoveListener(second);                                          // still runs this time
    event.AddListener([&](int w) { calls.push_back("c" + std::to_string(w)); });  // runs next time
  });
  second = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("a1", "b1"));
  calls.clear();
  event.RemoveAllListeners();
  event.Invoke(2);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_FALSE(event.RemoveListener(second));
}

// The state a control is in, and shows, after each event; both columns matter because a control
// that is not interactable must keep showing Disabled whatever the pointer does.
TEST_F(EngineUiTest, SelectionStateFollowsPointerSelectionAndInteractable) {
  ButtonFixture b(engine);
  SceneNode& elsewhere = engine.CreateNode("Elsewhere");
  PointerEventData secondary;
  secondary.button = PointerButton::Secondary;
  struct Step {
    const char* what;
    std::function<void()> act;
    SelectionState state;
    SelectionState shown;
  };
  const Step steps[] = {
      {"added", [] {}, SelectionState::Normal, SelectionState::Normal},
      {"enter", [&] { input.MoveTo(&b.node); }, SelectionState::Highlighted, SelectionState::Highlighted},
      {"secondary down", [&] { input.PointerDown(b.node, secondary); }, SelectionState::Highlighted,
       SelectionState::Highlighted},
      {"press", [&] { input.Press(b.node); }, SelectionState::Pressed, SelectionState::Pressed},
      {"release: selected by the press", [&] { input.Release(&b.node); }, SelectionState::Selected,
       SelectionState::Selected},
      {"exit keeps the selection", [&] { input.MoveTo(nullptr); }, SelectionState::Selected, SelectionState::Selected},
      {"press elsewhere drops it", [&] { input.Press(elsewhere); }, SelectionState::Normal, SelectionState::Normal},
      {"not interactable", [&] { b.button.setInteractable(false); }, SelectionState::Disabled,
       SelectionState::Disabled},
      {"enter while disabled", [&] { input.MoveTo(&b.node); }, SelectionState::Disabled, SelectionState::Disabled},
      {"press while disabled", [&] { input.Press(b.node); }, SelectionState::Disabled, SelectionState::Disabled},
      {"release while disabled", [&] { input.Release(&b.node); }, SelectionState::Disabled, SelectionState::Disabled},
      {"interactable again", [&] { b.button.setInteractable(true); }, SelectionState::Highlighted,
       SelectionState::Highlighted},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(b.button.currentSelectionState(), s.state) << s.what;
    EXPECT_EQ(b.button.visualState(), s.shown) << s.what;
  }
  EXPECT_EQ(input.selected(), nullptr);  // pressing while disabled selects nothing
}

TEST_F(EngineUiTest, TurningInteractableOffGivesUpTheSelection) {
  ButtonFixture b(engine);
  input.Tap(b.node);
  ASSERT_EQ(input.selected(), &b.node);
  b.button.setInteractable(false);
  EXPECT_EQ(input.selected(), nullptr);

  ButtonFixture unselectable(engine, "Unselectable");
  unselectable.button.navigation = NavigationMode::None;
  input.Tap(unselectable.node);
  EXPECT_EQ(input.selected(), nullptr);
  EXPECT_EQ(unselectable.button.currentSelectionState(), SelectionState::Highlighted);
}

// Fades count unscaled time from the frame after they start, so exact frame durations give exact
// colours; a time scale of 0 (a paused game) must not freeze button feedback.
TEST_F(EngineUiTest, ColourFadeStepsOnUnscaledFrameTime) {
  ButtonFixture b(engine);
  b.button.colors.fadeDuration = 0.25f;
  engine.setTimeScale(0);
  const Color white{1, 1, 1, 1};
  const Color pressed = b.button.colors.pressedColor;

  input.Press(b.node);
  EXPECT_EQ(b.image.tint(), white);
  EXPECT_EQ(b.image.fadeTarget(), pressed);
  const struct {
    double dt;
    float t;
  } frames[] = {{0.125, 0.5f}, {0.0625, 0.75f}, {0.0625, 1.0f}, {0.125, 1.0f}};
  for (const auto& f : frames) {
    engine.Step(f.dt);
    EXPECT_EQ(b.image.tint(), LerpColor(white, pressed, f.t)) << "t " << f.t;
  }
  EXPECT_FALSE(b.image.fading());
  EXPECT_EQ(b.image.displayedColor(), b.image.color * pressed);

  // Retargeted half-way, the fade starts again from where it stands.
  input.Release(&b.node);  // to Selected
  engine.Step(0.125);
  const Color halfway = LerpColor(pressed, b.button.colors.selectedColor, 0.5f);
  EXPECT_EQ(b.image.tint(), halfway);
  b.button.setInteractable(false);
  engine.Step(0.125);
  EXPECT_EQ(b.image.tint(), LerpColor(halfway, b.button.colors.disabledColor, 0.5f));
}

// Runs `act` in its onFrame.
class FrameAction : public Component {
 public:
  std::function<void()> act;
  void onFrame() override {
    if (act) std::exchange(act, nullptr)();
  }
};

// Started by a component that runs before the graphic in a frame, a fade must not also take that
// frame's duration: the result would depend on component order.
TEST_F(EngineUiTest, AFadeStartedDuringAFrameCountsFromTheNextFrame) {
  auto& starter = engine.CreateNode("Starter").AddComponent<FrameAction>();
  auto& image = engine.CreateNode("Image").AddComponent<ImageView>();
  const Color target{0, 0, 0, 1};
  starter.act = [&] { image.CrossFadeColor(target, 0.5f, true, true); };
  engine.Step(0.25);
  EXPECT_EQ(image.tint(), (Color{1, 1, 1, 1}));
  engine.Step(0.25);
  EXPECT_EQ(image.tint(), LerpColor(Color{1, 1, 1, 1}, target, 0.5f));
}

TEST_F(EngineUiTest, FadesThatCannotBeSteppedLandAtOnce) {
  ButtonFixture b(engine);
  b.button.colors.fadeDuration = 0;
  input.MoveTo(&b.node);
  EXPECT_EQ(b.image.tint(), b.button.colors.highlightedColor);

  // A graphic that gets no frames takes the target at once.
  b.button.colors.fadeDuration = 1;
  b.image.setEnabled(false);
  b.button.setInteractable(false);
  EXPECT_EQ(b.image.tint(), b.button.colors.disabledColor);

  // Deactivating the control shows it normal at once, ready for its next appearance.
  b.image.setEnabled(true);
  b.node.setActive(false);
  EXPECT_EQ(b.image.tint(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(b.button.visualState(), SelectionState::Normal);
}

TEST_F(EngineUiTest, CrossFadeAlphaLeavesTheColourChannels) {
  SceneNode& node = engine.CreateNode("Image");
  auto& image = node.AddComponent<ImageView>();
  image.setTint({0.5f, 0.25f, 1, 1});
  image.CrossFadeAlpha(0, 0.5f, true);
  engine.Step(0.25);
  EXPECT_EQ(image.tint(), (Color{0.5f, 0.25f, 1, 0.5f}));
  engine.Step(0.25);
  EXPECT_EQ(image.tint(), (Color{0.5f, 0.25f, 1, 0}));
  image.setFillAmount(1.5f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
  image.setFillAmount(-0.5f);
  EXPECT_EQ(image.fillAmount(), 0.0f);
}

TEST_F(EngineUiTest, SliderValueIsClampedAndOnlyChangesNotify) {
  SliderControl& slider = engine.CreateNode("Slider").AddComponent<SliderControl>();
  std::vector<float> heard;
  slider.onValueChanged().AddListener([&](float v) { heard.push_back(v); });
  const struct {
    float in;
    float value;
    bool notified;
  } cases[] = {
      {0.5f, 0.5f, true},  {0.5f, 0.5f, false}, {-1, 0, true},  {-3, 0, false},
      {2, 1, true},        {1, 1, false},       {std::numeric_limits<float>::quiet_NaN(), 0, true},
      {0.25f, 0.25f, true},
  };
  for (const auto& c : cases) {
    heard.clear();
    slider.setValue(c.in);
    EXPECT_EQ(slider.value(), c.value) << "in " << c.in;
    EXPECT_EQ(heard, c.notified ? std::vector<float>{c.value} : std::vector<float>{}) << "in " << c.in;
  }
  heard.clear();
  slider.SetValueWithoutNotify(0.75f);
  EXPECT_EQ(slider.value(), 0.75f);
  EXPECT_THAT(heard, IsEmpty());
}

TEST_F(EngineUiTest, ButtonClicksOnlyForAPrimaryReleaseOverTheUsableButtonItWasPressedOn) {
  ButtonFixture b(engine);
  SceneNode& caption = engine.CreateNode("Text", &b.node);  // presses on the caption reach the button
  SceneNode& elsewhere = engine.CreateNode("Elsewhere");
  struct Case {
    const char* what;
    std::function<void()> act;
    int clicks;
  };
  const Case cases[] = {
      {"tap", [&] { input.Tap(b.node); }, 1},
      {"tap on the caption", [&] { input.Tap(caption); }, 1},
      {"secondary tap", [&] { input.Tap(b.node, PointerButton::Secondary); }, 0},
      {"released elsewhere", [&] { input.Press(b.node); input.Release(&elsewhere); }, 0},
      {"released outside everything", [&] { input.Press(b.node); input.Release(nullptr); }, 0},
      {"pressed elsewhere, released on it", [&] { input.Press(elsewhere); input.Release(&b.node); }, 0},
      {"not interactable",
       [&] {
         b.button.setInteractable(false);
         input.Tap(b.node);
         b.button.setInteractable(true);
       },
       0},
      {"disabled",
       [&] {
         b.button.setEnabled(false);
         input.Tap(b.node);
         b.button.setEnabled(true);
       },
       0},
      {"submit", [&] { input.Submit(b.node); }, 1},
  };
  for (const Case& c : cases) {
    b.clicks = 0;
    c.act();
    EXPECT_EQ(b.clicks, c.clicks) << c.what;
  }
}

TEST_F(EngineUiTest, SubmitFlashesPressedForTheFadeDuration) {
  ButtonFixture b(engine);
  b.button.colors.fadeDuration = 0.25f;
  input.SetSelected(&b.node);
  ASSERT_EQ(input.SubmitSelected(), &b.node);
  EXPECT_EQ(b.clicks, 1);
  EXPECT_EQ(b.button.visualState(), SelectionState::Pressed);
  EXPECT_EQ(b.image.fadeTarget(), b.button.colors.pressedColor);
  engine.Step(0.125);
  EXPECT_EQ(b.button.visualState(), SelectionState::Pressed);
  engine.Step(0.125);  // 0.25 s have passed: back to what the button is
  EXPECT_EQ(b.button.visualState(), SelectionState::Selected);
  EXPECT_EQ(b.image.fadeTarget(), b.button.colors.selectedColor);

  // A submit that disables the button shows no flash.
  b.button.onClick().AddListener([&] { b.button.setInteractable(false); });
  input.Submit(b.node);
  EXPECT_EQ(b.button.visualState(), SelectionState::Disabled);
  EXPECT_EQ(b.button.runningTaskCount(), 0u);
}

TEST_F(EngineUiTest, ToggleFlipsOnClickAndSubmitAndFadesItsCheckGraphic) {
  // Built inactive and then shown, as a scene load does, so the toggle sees its check graphic at
  // its first onEnable.
  SceneNode& node = engine.CreateNode("Toggle");
  node.setActive(false);
  SceneNode& check = engine.CreateNode("Check", &node);
  auto& checkImage = check.AddComponent<ImageView>();
  auto& toggle = node.AddComponent<ToggleControl>();
  toggle.graphic = &checkImage;
  node.setActive(true);
  std::vector<bool> heard;
  toggle.onValueChanged().AddListener([&](bool on) { heard.push_back(on); });
  EXPECT_EQ(checkImage.tint().a, 0);  // off: hidden from the start

  input.Tap(node);
  EXPECT_TRUE(toggle.isOn());
  engine.Step(ToggleControl::kCheckFadeSeconds / 2);
  EXPECT_FLOAT_EQ(checkImage.tint().a, 0.5f);
  engine.Step(ToggleControl::kCheckFadeSeconds);
  EXPECT_EQ(checkImage.tint().a, 1);

  input.Submit(node);
  toggle.SetIsOnWithoutNotify(true);
  toggle.setIsOn(true);  // unchanged: not heard
  EXPECT_THAT(heard, ElementsAre(true, false));
}

// Down, up, click and submit bubble to the nearest node with a handler and reach every usable
// handler there; enter and exit walk the hierarchy between the old and the new node.
TEST_F(EngineUiTest, EventsGoToEveryUsableHandlerOfTheNearestHandlingNode) {
  SceneNode& panel = engine.CreateNode("Panel");
  SceneNode& row = engine.CreateNode("Row", &panel);
  SceneNode& leaf = engine.CreateNode("Leaf", &row);
  Record(panel, "panel");
  Record(row, "row1");
  Record(row, "row2").setEnabled(false);
  Record(row, "row3");

  EXPECT_EQ(input.PointerDown(leaf), &row);
  EXPECT_EQ(input.Submit(leaf), &row);
  EXPECT_EQ(input.PointerEnter(leaf), nullptr);  // enter does not bubble
  EXPECT_THAT(Take(), ElementsAre("row1.Down", "row3.Down", "row1.Submit", "row3.Submit"));

  SceneNode& other = engine.CreateNode("Other", &panel);
  Record(leaf, "leaf");
  Record(other, "other");
  input.MoveTo(&leaf);
  EXPECT_THAT(Take(), ElementsAre("leaf.Enter", "row1.Enter", "row3.Enter", "panel.Enter"));
  input.MoveTo(&other);  // the panel is shared: it is neither left nor entered
  EXPECT_THAT(Take(), ElementsAre("leaf.Exit", "row1.Exit", "row3.Exit", "other.Enter"));
  input.MoveTo(nullptr);
  EXPECT_THAT(Take(), ElementsAre("other.Exit", "panel.Exit"));
  EXPECT_EQ(input.hovered(), nullptr);
}

TEST_F(EngineUiTest, ReleaseGoesToThePressedNodeAndClicksOnlyThere) {
  SceneNode& a = engine.CreateNode("A");
  SceneNode& b = engine.CreateNode("B");
  Record(a, "a");
  Record(b, "b");
  input.Press(a);
  EXPECT_EQ(input.pressed(), &a);
  input.Release(&b);
  input.Release(&a);  // nothing is pressed any more
  EXPECT_THAT(Take(), ElementsAre("a.Down", "a.Up"));

  // Pointers and buttons are tracked apart.
  input.Press(a, PointerButton::Primary, 1);
  input.Press(b, PointerButton::Secondary, 1);
  input.Release(&a, PointerButton::Primary, 1);
  EXPECT_THAT(Take(), ElementsAre("a.Down", "b.Down", "a.Up", "a.Click"));
  EXPECT_EQ(input.pressed(PointerButton::Secondary, 1), &b);
}

TEST_F(EngineUiTest, QuickPressesOfOneNodeCountAsMultipleClicks) {
  SceneNode& a = engine.CreateNode("A");
  SceneNode& b = engine.CreateNode("B");
  EventRecorder& ra = Record(a, "a");
  Record(b, "b");
  const struct {
    SceneNode* node;
    double wait;  // before the press
    int count;
  } presses[] = {{&a, 0, 1}, {&a, 0.25, 2}, {&a, 0.25, 3}, {&a, 0.5, 1}, {&b, 0, 1}, {&a, 0.125, 1}};
  for (const auto& p : presses) {
    if (p.wait > 0) engine.Step(p.wait);
    input.Tap(*p.node);
    if (p.node == &a) {
      EXPECT_EQ(ra.lastClickCount, p.count) << "after " << p.wait;
    }
  }
}

TEST_F(EngineUiTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  SceneNode& node = engine.CreateNode("Node");
  Record(node, "first").throwOn = "Click";
  Record(node, "second");
  input.Tap(node);
  EXPECT_THAT(Take(), ElementsAre("first.Enter", "second.Enter", "first.Down", "second.Down", "first.Up",
                                  "second.Up", "first.Click", "second.Click"));
  EXPECT_EQ(log.Count(LogType::Exception, "handler failed"), 1);
}

// A click handler that destroys its own node (a dialog closing itself) must not leave the input
// touching freed memory; the sanitizer build checks this.
TEST_F(EngineUiTest, AHandlerMayDestroyItsOwnNode) {
  SceneNode& dialog = engine.CreateNode("Dialog");
  Record(dialog, "first").onClick = [&] { engine.Destroy(dialog); };
  Record(dialog, "second");
  input.Tap(dialog);
  EXPECT_THAT(Take(), ElementsAre("first.Enter", "second.Enter", "first.Down", "second.Down", "first.Up",
                                  "second.Up", "first.Click"));
  EXPECT_EQ(engine.FindNode("Dialog"), nullptr);
  EXPECT_EQ(input.hovered(), nullptr);
  engine.Step(0.125);
}

// Hot-fix code listens to a node's events through an EventTrigger; a tap on the node must reach
// it as it reaches the node's controls.
TEST_F(EngineUiTest, EventTriggerHearsWhatUiInputDelivers) {
  SceneNode& node = engine.CreateNode("Next");
  auto& trigger = node.AddComponent<EventTrigger>();
  std::vector<UiEventKind> heard;
  for (UiEventKind kind : {UiEventKind::PointerEnter, UiEventKind::PointerDown, UiEventKind::PointerUp,
                           UiEventKind::PointerClick, UiEventKind::Submit})
    trigger.triggers.push_back({kind, {[&heard](const UiEventData& e) { heard.push_back(e.kind); }}});
  input.Tap(node);
  input.Submit(node);
  EXPECT_THAT(heard, ElementsAre(UiEventKind::PointerEnter, UiEventKind::PointerDown, UiEventKind::PointerUp,
                                 UiEventKind::PointerClick, UiEventKind::Submit));
}

}  // namespace
}  // namespace quorvel
