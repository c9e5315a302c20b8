// The engine UI kinds the widgets stand on: toggle groups, the wheel picker's snapping, rectangles.
#include <gtest/gtest.h>

#include "engine/ui/engine_ui.h"
#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

TEST(ToggleGroup, KeepsOneOnUnlessSwitchingOffIsAllowed) {
  Engine engine{QuietEngineSettings()};
  auto& group = engine.CreateNode("Group").AddComponent<ToggleGroup>();
  std::vector<ToggleControl*> toggles;
  std::string heard;
  for (int i = 0; i < 3; ++i) {
    auto& t = engine.CreateNode("T" + std::to_string(i), &group.node()).AddComponent<ToggleControl>();
    t.setGroup(&group);
    t.onValueChanged().AddListener([&heard, i](bool on) { heard += std::to_string(i) + (on ? "+" : "-"); });
    toggles.push_back(&t);
  }
  toggles[0]->setIsOn(true);
  toggles[2]->setIsOn(true);
  EXPECT_EQ(heard, "0+0-2+");  // the others go off before the new one reports
  EXPECT_EQ(group.ActiveToggles(), std::vector<ToggleControl*>{toggles[2]});
  toggles[2]->setIsOn(false);  // the last one on stays on
  EXPECT_TRUE(toggles[2]->isOn());
  group.allowSwitchOff = true;
  toggles[2]->setIsOn(false);
  EXPECT_FALSE(group.AnyTogglesOn());
  toggles[1]->node().setActive(false);  // an inactive toggle leaves the group
  EXPECT_EQ(group.toggles().size(), 2u);
}

TEST(PickerWheel, ADragSnapsToTheNearestItemAndReportsIt) {
  Engine engine{QuietEngineSettings()};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  auto& wheel = engine.CreateNode("Wheel").AddComponent<PickerWheel>();
  wheel.captionProvider = [](int i) { return "#" + std::to_string(i); };
  wheel.setItemCount(10);
  std::vector<int> selected;
  wheel.onItemSelected().AddListener([&](int i) { selected.push_back(i); });
  PointerEventData drag;
  drag.delta = {5, 130};  // 3.25 items up; sideways movement ignored on a vertical wheel
  input.BeginDrag(wheel.node(), drag);
  input.Drag(wheel.node(), drag);
  input.EndDrag(wheel.node(), drag);
  EXPECT_EQ(wheel.contentOffset(), (Vector2{0, 130}));
  EXPECT_TRUE(selected.empty());  // reported once the glide ends
  for (int i = 0; i < 5; ++i) engine.Step(0.05);
  EXPECT_EQ(selected, std::vector<int>{3});
  EXPECT_EQ(wheel.contentOffset(), (Vector2{0, 120}));
  EXPECT_EQ(wheel.captions()[3], "#3");
  wheel.ScrollToItem(99, false);  // clamped
  EXPECT_EQ(wheel.selectedItemIndex(), 9);
  wheel.setItemCount(4);  // the selection stays inside
  EXPECT_EQ(wheel.selectedItemIndex(), 3);
}

// Past either end a wheel gives only a little, then settles on the end item.
TEST(PickerWheel, ADragPastAnEndGivesAndSettlesOnTheEndItem) {
  Engine engine{QuietEngineSettings()};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  SceneNode& node = engine.CreateNode("Wheel");
  node.AddComponent<UiRect>().sizeDelta = {100, 120};
  auto& wheel = node.AddComponent<PickerWheel>();
  wheel.setItemCount(5);  // offsets 0 to 160
  for (float pull : {-600.0f, 900.0f}) {
    PointerEventData drag;
    drag.delta = {0, pull};
    input.BeginDrag(node, drag);
    input.Drag(node, drag);
    const float past = pull < 0 ? -wheel.contentOffset().y : wheel.contentOffset().y - 160;
    EXPECT_GT(past, 0.0f);
    EXPECT_LT(past, 40.0f);  // a third of the wheel at most
    input.EndDrag(node, drag);
    for (int i = 0; i < 15; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(wheel.selectedItemIndex(), pull < 0 ? 0 : 4);
    EXPECT_EQ(wheel.contentOffset().y, pull < 0 ? 0.0f : 160.0f);
  }
}

TEST(UiRect, SizeIsTheParentsShareBetweenTheAnchorsPlusTheDifference) {
  Engine engine{QuietEngineSettings()};  // a 1280 x 720 screen
  SceneNode& panel = engine.CreateNode("Panel");
  auto& outer = panel.AddComponent<UiRect>();
  outer.anchorMin = {0, 0};
  outer.anchorMax = {0.5f, 1};
  outer.sizeDelta = {-40, 0};
  auto& inner = engine.CreateNode("Inner", &panel).AddComponent<UiRect>();
  inner.anchorMin = {0, 0};
  inner.anchorMax = {1, 0.5f};
  EXPECT_EQ(outer.rectSize(), (Vector2{600, 720}));
  inner.sizeDelta = {0, 0};
  EXPECT_EQ(inner.rectSize(), (Vector2{600, 360}));
  inner.SetSizeWithCurrentAnchors(1, 100);
  EXPECT_EQ(inner.rectSize(), (Vector2{600, 100}));
}

}  // namespace
}  // namespace quorvel
