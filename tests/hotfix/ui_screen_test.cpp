// A screen that hot-fix code builds through the host API, driven by pointer input here; the hot-fix
// code's journal says what each of its callbacks received.
#include <gtest/gtest.h>

#include "hot_fix_env.h"
#include "hotfix/client_app.h"
#include "engine/ui/engine_ui.h"
#include "engine/ui/ui_input.h"
#include "ui/date_picker.h"
#include "ui/vesk_dropdown.h"

namespace quorvel {
namespace {

using test::HotFixEnv;

class UiScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.PlaceDownloaded();
    env.loader->Init();
    ASSERT_NE(ClientApp::Singleton(), nullptr);
    built = env.Call("SharedLibary.UiScreen", "Build").Get<std::string>();
    env.Journal();
    Frames(3);  // the tweens end and the marker adopts the tabs
    tweened = Said();
  }
  SceneNode& Node(const char* name) { return env.NodeNamed(name); }
  void Frames(int n, double dt = 0.1) { env.Frames(n, dt); }
  std::string Said() { return env.CallbackJournal(); }

  HotFixEnv env;
  // Declared after env because its initializer uses env.engine, and members are initialized in the
  // order they are declared.
  UiInput& input = env.engine.CreateNode("UiInput").AddComponent<UiInput>();
  std::string built;
  std::string tweened;
};

TEST_F(UiScreenTest, LabelsAndBuildersAreWhatTheScriptSet) {
  EXPECT_EQ(built, "<b>第一课</b>|开始学习|True|61|01|True");  // 50 years before the current one, 10 after
  TextLabel* title = Node("Title").GetComponent<TextLabel>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fontSize, 32);
  EXPECT_EQ(title->overflow, TextOverflow::Ellipsis);
  EXPECT_EQ(title->color, (Color{0, 0, 1, 1}));  // set to (1, 0.5, 0), then tweened to blue
  EXPECT_EQ(Node("Canvas").layer(), NameToLayer("UI"));
  EXPECT_EQ(Node("Start").GetComponent<ImageView>()->sprite, "btn_start");
  EXPECT_EQ(tweened, "moved:50,faded:1,group faded");  // each tween calls back once
  EXPECT_EQ(Node("Badge").GetComponent<UiCanvasGroup>()->alpha, 0.25f);
  EXPECT_EQ(title->color, (Color{0, 0, 1, 1}));  // the group's fade leaves its graphics' colours alone
  auto* tab = Node("Tab1").GetComponent<ToggleControl>();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->graphic.get(), Node("Check").GetComponent<ImageView>());
  EXPECT_EQ(tab->graphic->tint().a, 0.0f);  // off: the check is hidden
  EXPECT_EQ(tab->look.mark, ToggleMark::CheckBox);
  EXPECT_EQ(tab->look.onColor, (Color{1, 0.9f, 0.6f, 1}));
}

TEST_F(UiScreenTest, ButtonReportsClickAndLongPress) {
  input.Tap(Node("Start"));
  EXPECT_EQ(Said(), "click:开始学习");
  // The pointer is first moved over the button, then pressed and held by hand, because Tap leaves
  // no time between press and release.
  input.MoveTo(&Node("Start"));
  input.Press(Node("Start"));
  Frames(17);  // 1.7 s held
  input.Release(&Node("Start"));
  EXPECT_EQ(Said(), "long:True,click:开始学习");  // a long press does not cancel the click
}

TEST_F(UiScreenTest, TabsMoveTheMarkerAndTheDropdownReportsEveryPick) {
  input.Tap(Node("Tab1"));
  // The tab that loses the selection reports before the one that gains it, and the underline has
  // moved to the new tab's x of 100.
  EXPECT_EQ(Said(), "tab0:False,tab1:True");
  EXPECT_EQ(Node("Underline").transform().localPosition, (Vector3{100, -20, 0}));

  SceneNode& grade = Node("Grade");
  input.Tap(grade);
  auto* dropdown = grade.GetComponent<VeskDropdown>();
  ASSERT_TRUE(dropdown->IsExpanded());
  // Child 2 is reported as grade 1, so the option index is one less than the child index.
  input.Tap(*dropdown->toggleRoot()->children()[2]);
  grade.GetComponent<VeskDropdown>()->IsShow = false;
  input.Tap(grade);
  input.Tap(*dropdown->toggleRoot()->children()[2]);  // the same item again: AlwaysCallback
  EXPECT_EQ(Said(), "show:True,grade:1,show:False,show:True,grade:1,show:False");
}

TEST_F(UiScreenTest, PickerPageViewAndSliderCallBackWithTheirValues) {
  auto* picker = Node("Birthday").GetComponent<DatePicker>();
  ASSERT_NE(picker, nullptr);
  picker->wheels[3]->ScrollToItem(7, false);
  picker->wheels[4]->ScrollToItem(30, false);
  picker->wheels[5]->ScrollToItem(15, false);
  const std::string said = Said();
  EXPECT_NE(said.find("time:7:30:15:07:30:15"), std::string::npos) << said;
  ASSERT_NE(said.rfind("when:"), std::string::npos) << said;
  EXPECT_EQ(said.substr(said.rfind("when:") + 5 + 10), " 07:30:15") << said;  // the whole date and time
  // Two columns of its own, each with its unit; years as set.
  auto* alarm = Node("Alarm").GetComponent<DatePicker>();
  ASSERT_NE(alarm, nullptr);
  EXPECT_EQ(alarm->wheels[0].get(), nullptr);
  EXPECT_NE(alarm->wheels[3].get(), nullptr);
  EXPECT_NE(alarm->wheels[4].get(), nullptr);
  EXPECT_EQ(alarm->wheels[5].get(), nullptr);
  EXPECT_EQ(Node("Alarm").FindChild("HourUnit")->GetComponent<TextLabel>()->text, "时");
  EXPECT_EQ(alarm->m_MaxYear, 2040);
  EXPECT_EQ(env.Call("SharedLibary.UiScreen", "Picked").Get<std::string>().substr(11), "07:30:15");

  PointerEventData drag;
  drag.delta = {-30, 10};
  input.BeginDrag(Node("Pages"), drag);
  input.Drag(Node("Pages"), drag);  // a 2-vector crossing into the script callback
  input.EndDrag(Node("Pages"), drag);
  EXPECT_EQ(Said(), "scroll:-30:0:-30:0.65");  // the offset is the content's local position
  EXPECT_EQ(env.Call("SharedLibary.UiScreen", "LastPage").Get<std::string>(), "2:False:0.135:0.1");
  EXPECT_EQ(Said(), "scroll:-100:0:-100:1");
  input.BeginDrag(Node("Pages"), drag);
  input.Drag(Node("Pages"), drag);
  input.EndDrag(Node("Pages"), drag);
  Frames(3);
  EXPECT_EQ(Said(), "");  // clamped at the last page

  Node("Volume").GetComponent<SliderControl>()->setValue(0.5f);
  EXPECT_EQ(Said(), "volume:0.5");
}

TEST_F(UiScreenTest, VectorsAndFingersCrossIntoScriptCallbacksByAddress) {
  // The script delegate is turned into a C++ callable and called straight from here, with no
  // widget between, so a wrong argument layout shows up in the journalled numbers.
  auto point = env.Runtime().ConvertDelegate<UiEvent<Vector3>::Listener>(env.Call("SharedLibary.UiScreen", "Point").Get<ScriptObject>());
  point({1.5f, -2, 3});
  using FingerCallback = std::function<void(const TouchInput::Touch&)>;
  auto finger = env.Runtime().ConvertDelegate<FingerCallback>(env.Call("SharedLibary.UiScreen", "Finger").Get<ScriptObject>());
  // The script journals the first field, 7, and the x of the last one, 12. Had the struct been
  // laid out differently on the two sides, 100 or another number would appear.
  finger({7, {100, 40}, {12, -3}});
  EXPECT_EQ(Said(), "point:1.5:-2:3,finger:7:12");
  // Asks just whether the list shape is registered; no callback of that shape is called here.
  EXPECT_TRUE(env.Runtime().HasDelegateShape(ScriptDelegate::ActionShape({"System.Collections.Generic.List<Quorvel.TouchFinger>"})));
}

}  // namespace
}  // namespace quorvel
