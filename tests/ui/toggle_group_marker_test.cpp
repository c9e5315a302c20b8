#include "ui/toggle_group_marker.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

// Tabs A and B (C inactive) under a group node; the marker sits under a bar that is offset and
// scaled, so its local space differs from the toggles' parent space.
class MarkerTest : public ::testing::Test {
 protected:
  void Build(bool useAnimation, bool allowSwitchOff) {
    tabs.transform().localPosition = {400, 300, 0};
    group.allowSwitchOff = allowSwitchOff;
    bar.transform().localPosition = {400, 250, 0};
    bar.transform().localScale = {2, 2, 1};
    a = &Tab("A", {-100, 0, 0});
    b = &Tab("B", {100, 0, 0});
    c = &Tab("C", {300, 0, 0});
    c->node().setActive(false);
    a->setIsOn(true);
    marker = &tabs.AddComponent<ToggleGroupMarker>();
    marker->target = &markerNode;
    marker->offset = {0, -20, 0};
    marker->useAnimation = useAnimation;
    Step(2);  // onStart waits a frame, then adopts
  }
  ToggleControl& Tab(const char* name, Vector3 at) {
    SceneNode& n = engine.CreateNode(name, &tabs);
    n.transform().localPosition = at;
    auto& t = n.AddComponent<ToggleControl>();
    t.setGroup(&group);
    return t;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(0.1);
  }
  // Where the marker belongs for a tab at `tabsX` (tabs' space): in the bar's space, offset added.
  static Vector3 Spot(float tabsX) { return {(400 + tabsX - 400) / 2, (300 - 250) / 2.0f - 20, 0}; }
  Vector3 MarkerAt() const { return markerNode.transform().localPosition; }

  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  SceneNode& tabs = engine.CreateNode("Tabs");
  ToggleGroup& group = tabs.AddComponent<ToggleGroup>();
  SceneNode& bar = engine.CreateNode("Bar");
  SceneNode& markerNode = engine.CreateNode("Underline", &bar);
  ToggleControl *a{}, *b{}, *c{};
  ToggleGroupMarker* marker{};
};

TEST_F(MarkerTest, TakesTheGroupOfItsNodeAndSitsOnTheOnToggleInItsParentSpace) {
  Build(false, false);
  EXPECT_EQ(marker->toggleGroup.get(), &group);
  EXPECT_EQ(marker->speed, 0.3f);
  EXPECT_EQ(marker->currentToggle(), a);
  EXPECT_EQ(MarkerAt(), Spot(-100));  // (-50, 5): 20 below the toggle, halved by the bar's scale
}

TEST_F(MarkerTest, GlidesForItsDurationThenStaysGluedToTheToggle) {
  Build(true, false);
  input.Tap(b->node());
  EXPECT_EQ(MarkerAt(), Spot(-100));  // the glide starts next frame
  Step(1);
  EXPECT_TRUE(marker->moving());
  EXPECT_GT(MarkerAt().x, Spot(-100).x);
  EXPECT_LT(MarkerAt().x, Spot(100).x);
  Step(2);  // 0.3 s
  EXPECT_FALSE(marker->moving());
  EXPECT_EQ(MarkerAt(), Spot(100));
  b->node().transform().localPosition.x = 200;  // the layout moves the tab
  Step(1);
  EXPECT_EQ(MarkerAt(), Spot(200));
}

TEST_F(MarkerTest, JumpsInTheSameEventWithoutAnimation) {
  Build(false, false);
  input.Tap(b->node());
  EXPECT_EQ(marker->currentToggle(), b);
  EXPECT_EQ(MarkerAt(), Spot(100));
}

TEST_F(MarkerTest, HidesWhenEveryToggleIsOffAndIgnoresTogglesInactiveAtStart) {
  Build(true, true);
  input.Tap(a->node());  // the last one on goes off
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(markerNode.activeSelf());  // hidden by the next frame's placement
  Step(1);
  EXPECT_FALSE(markerNode.activeSelf());

  c->node().setActive(true);  // never adopted: switching it on leaves the marker alone
  c->setIsOn(true);
  Step(4);
  EXPECT_FALSE(markerNode.activeSelf());
  EXPECT_EQ(marker->currentToggle(), a);

  input.Tap(b->node());  // an adopted toggle brings the marker back and glides it there
  EXPECT_TRUE(markerNode.activeSelf());
  Step(3);
  EXPECT_EQ(MarkerAt(), Spot(100));
}

}  // namespace
}  // namespace quorvel
