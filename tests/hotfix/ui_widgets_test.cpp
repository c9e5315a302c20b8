// Widgets that hot-fix code builds through the host API beyond the basic screen, driven here by
// pointer input, touches and frame steps; the hot-fix code's journal says what its callbacks got.
#include <gtest/gtest.h>

#include <cmath>

#include "hot_fix_env.h"
#include "hotfix/client_app.h"
#include "engine/ui/engine_ui.h"
#include "engine/ui/ui_input.h"

namespace quorvel {
namespace {

using test::HotFixEnv;

class UiWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.PlaceDownloaded();
    env.loader->Init();
    ASSERT_NE(ClientApp::Singleton(), nullptr);
    Frames(1);
    env.Journal();
  }
  ~UiWidgetsTest() override { TouchInput::Clear(); }
  std::string Build(const char* method) { return env.Call("SharedLibary.UiWidgets", method).Get<std::string>(); }
  SceneNode& Node(const char* name) { return env.NodeNamed(name); }
  void Frames(int n, double dt = 0.1) { env.Frames(n, dt); }
  std::string Said() { return env.CallbackJournal(); }
  const Color& Tint(const char* node) { return Node(node).GetComponent<Graphic>()->tint(); }

  HotFixEnv env;
  UiInput& input = env.engine.CreateNode("UiInput").AddComponent<UiInput>();
};

TEST_F(UiWidgetsTest, APlainButtonShowsItsColourBlockOverItsFade) {
  EXPECT_EQ(Build("PlainButton"), "ColorTint:True:0.5:1:True");
  EXPECT_EQ(Tint("Plain"), (Color{1, 0, 0, 1}));  // the new normal colour at once
  input.MoveTo(&Node("Plain"));
  input.Press(Node("Plain"));
  Frames(1, 0.25);
  EXPECT_NEAR(Tint("Plain").b, 0.5f, 0.1f);  // half way through its half second
  Frames(1, 0.3);
  EXPECT_EQ(Tint("Plain"), (Color{0, 0, 1, 1}));
  input.Release(&Node("Plain"));
  EXPECT_EQ(Said(), "plain:Selected");  // a press takes the selection
}

TEST_F(UiWidgetsTest, AnIconFollowsItsButtonsPressesUntilSwitchedOff) {
  // Unset colours and the fade are the button's, for a graphic added later too.
  EXPECT_EQ(Build("IconTransition"), "2:True:1:0.5:0.2:True:0.7843137:True");
  input.Press(Node("Icon"));
  Frames(3);
  EXPECT_EQ(Said(), "down");  // passed on to the button above the icon
  EXPECT_EQ(Tint("Icon"), (Color{1, 0.5f, 0, 1}));
  input.Release(&Node("Icon"));
  Frames(3);
  EXPECT_EQ(Tint("Icon"), (Color{1, 1, 1, 1}));
  env.Call("SharedLibary.UiWidgets", "IconOff");
  Frames(3);
  EXPECT_NEAR(Tint("Icon").a, 0.5f, 1e-4f);
  input.Press(Node("Icon"));
  Frames(3);
  EXPECT_EQ(Said(), "");  // neither feedback nor a press for the button
  EXPECT_NEAR(Tint("Icon").a, 0.5f, 1e-4f);
}

TEST_F(UiWidgetsTest, ACaptionFadesWithItsToggle) {
  EXPECT_EQ(Build("CaptionTransition"), "True:0.4:0.5:True:True");
  Frames(1);
  const Color orange{1, 0.5f, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(Node("Caption").GetComponent<TextLabel>()->color, orange);  // on from the start: no fade
  Node("Row").GetComponent<ToggleControl>()->setIsOn(false);
  Frames(2);
  const Color half = Node("Caption").GetComponent<TextLabel>()->color;
  EXPECT_LT(half.r, orange.r);  // on its way: neither orange nor grey yet
  EXPECT_GT(half.r, grey.r);
  EXPECT_GT(half.b, orange.b);
  EXPECT_LT(half.b, grey.b);
  Frames(3);
  EXPECT_EQ(Node("Caption").GetComponent<TextLabel>()->color, grey);
}

TEST_F(UiWidgetsTest, ANestedListHandsSidewaysDragsToItsPageView) {
  EXPECT_EQ(Build("NestedViews"), "True:True");
  Frames(1);
  PointerEventData sideways;
  sideways.delta = {-30, 4};
  TouchInput::SetTouches({{0, {200, 100}, sideways.delta}});
  input.BeginDrag(Node("Inner"), sideways);
  input.Drag(Node("Inner"), sideways);
  input.EndDrag(Node("Inner"), sideways);
  EXPECT_EQ(Said(), "begin:BeginDrag,drag:Drag:-30,end:EndDrag");
  EXPECT_EQ(env.Call("SharedLibary.UiWidgets", "Nested").Get<std::string>(), "True:False");

  PointerEventData upwards;
  upwards.delta = {3, 25};
  TouchInput::SetTouches({{0, {200, 100}, upwards.delta}});
  input.BeginDrag(Node("Inner"), upwards);
  input.Drag(Node("Inner"), upwards);
  EXPECT_EQ(Said(), "inner");  // the list's own: the page view hears nothing
  EXPECT_EQ(env.Call("SharedLibary.UiWidgets", "Nested").Get<std::string>(), "True:True");
  EXPECT_EQ(Node("Column").transform().localPosition.y, 25);
  EXPECT_EQ(Node("Strip").transform().localPosition.x, -30);
}

TEST_F(UiWidgetsTest, TheRecyclingListFillsFewNodesAndTellsWhatItRecycles) {
  EXPECT_EQ(Build("LongList"), "100:第3项:True:True");
  EXPECT_EQ(Node("Rows").FindChild("Content")->children().size(), 5u);  // 200 of view, rows of 50, one spare
  EXPECT_EQ(Said(), "");
  EXPECT_EQ(env.Call("SharedLibary.UiWidgets", "ScrollList", {ScriptValue(300.0f)}).Get<std::string>(), "300:第10项");
  EXPECT_EQ(Said(), "recycled:0,recycled:1,recycled:2,recycled:3,recycled:4");
  EXPECT_EQ(env.Call("SharedLibary.UiWidgets", "ScrollList", {ScriptValue(1e6f)}).Get<std::string>(), "4800:-");  // clamped
  EXPECT_EQ(Node("Rows").FindChild("Content")->children().size(), 5u);
}

TEST_F(UiWidgetsTest, RoundedImagesAndMaterialsCarryTheirVectors) {
  EXPECT_EQ(Build("RoundedImage"), "UI/Rounded:200:100:1:25|300:120:0:10|4:False:25");
}

TEST_F(UiWidgetsTest, TheEndlessBandFollowsItsWheelModuloItsLength) {
  EXPECT_EQ(Build("EndlessBand"), "True:0:True");
  Frames(1);
  EXPECT_EQ(env.Call("SharedLibary.UiWidgets", "Band").Get<std::string>(), "40");
  auto* wheel = Node("BandWheel").GetComponent<PickerWheel>();
  wheel->ScrollToItem(3, false);
  Frames(1);
  const float along = wheel->content->node().transform().localPosition.y;
  ASSERT_GT(std::fabs(along), 40.0f);
  EXPECT_FLOAT_EQ(Node("Band").GetComponent<UiRect>()->anchoredPosition.y, std::fmod(along, 40.0f));
  EXPECT_EQ(Node("Band").GetComponent<UiRect>()->sizeDelta.y, 80.0f);  // doubled along the wheel
}

TEST_F(UiWidgetsTest, FingersReachTheirListenersWhileTheOwnerLives) {
  env.Call("SharedLibary.UiWidgets", "Fingers");
  Frames(1);
  EXPECT_EQ(Said(), "");  // no finger, no call
  TouchInput::SetTouches({{0, {100, 40}, {0, 5}}, {1, {300, 60}, {0, -2}}});
  Frames(1);
  EXPECT_EQ(Said(), "finger:0:100:5,finger:1:300:-2,fingers:2:2:1");
  env.engine.Destroy(Node("FingerOwner"));
  Frames(2);
  EXPECT_EQ(Said(), "");
}

}  // namespace
}  // namespace quorvel
