// The scroll view's movement rules, stepped frame by frame at 60 frames a second: drags past either
// end, flings, where the content comes to rest, and one offset for callbacks and positions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/engine_ui.h"
#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

constexpr double kFrame = 1.0 / 60;

// A 400 × 300 viewport over a 1000-high list anchored to its top: offsets run from 0 (the top
// shown) to 700 (the bottom shown).
class ScrollViewTest : public ::testing::Test {
 protected:
  ScrollViewTest() {
    viewport.AddComponent<UiRect>().sizeDelta = {400, 300};
    auto& rect = contentNode.AddComponent<UiRect>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 1000};
    view.content = &rect;
    view.horizontal = false;
    view.onValueChanged().AddListener([this](Vector2 offset) { reported.push_back(offset.y); });
    view.onScrolled().AddListener([this](Vector2, Vector2 normalized) { normalizedReported = normalized; });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }
  // A drag of `frames` equal movements of `perFrame` units up (negative: down), a frame each.
  void Drag(float perFrame, int frames, bool release = true) {
    PointerEventData data;
    input.BeginDrag(viewport, data);
    for (int i = 0; i < frames; ++i) {
      data.delta = {0, perFrame};
      input.Drag(viewport, data);
      Frames(1);
    }
    if (release) input.EndDrag(viewport, data);
  }
  float Offset() const { return contentNode.transform().localPosition.y; }

  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  SceneNode& viewport = engine.CreateNode("Viewport");
  ScrollView& view = viewport.AddComponent<ScrollView>();
  SceneNode& contentNode = engine.CreateNode("Content", &viewport);
  std::vector<float> reported;
  Vector2 normalizedReported{-1, -1};
};

TEST_F(ScrollViewTest, BoundsComeFromTheContentAndTheViewport) {
  EXPECT_EQ(view.offsetBounds(), (UiBox{{0, 0}, {0, 700}}));
  EXPECT_EQ(view.normalizedPosition().y, 1.0f);  // the top is shown
  // Shorter than the viewport: one resting place, the top, as its pivot says.
  contentNode.GetComponent<UiRect>()->sizeDelta.y = 120;
  EXPECT_EQ(view.offsetBounds(), (UiBox{{0, 0}, {0, 0}}));
  contentNode.GetComponent<UiRect>()->pivot.y = 0.5f;  // centred instead: it rests in the middle
  EXPECT_EQ(view.offsetBounds(), (UiBox{{0, -150}, {0, -150}}));
}

// Pulled 200 past each end with the finger held, then let go: where each movement type shows the
// content while held, and where it comes to rest.
TEST_F(ScrollViewTest, PastEitherEndEachMovementTypeRestsWhereItShould) {
  struct Case {
    ScrollMovement movement;
    float pull;  // in total, over 10 frames
    float held, rest;
  } cases[] = {
      {ScrollMovement::Elastic, -200, -100 * 200 / 300.0f, 0},
      {ScrollMovement::Elastic, 900, 700 + 100 * 200 / 300.0f, 700},
      {ScrollMovement::Clamped, -200, 0, 0},
      {ScrollMovement::Clamped, 900, 700, 700},
      {ScrollMovement::Unrestricted, -200, -200, -200},
  };
  for (const Case& c : cases) {
    view.movementType = c.movement;
    view.inertia = false;
    view.SetContentOffset({0, 0});
    Drag(c.pull / 10, 10, false);
    EXPECT_NEAR(Offset(), c.held, 0.01f) << static_cast<int>(c.movement) << " " << c.pull;
    input.EndDrag(viewport, PointerEventData{});
    Frames(60);
    EXPECT_EQ(Offset(), c.rest) << static_cast<int>(c.movement) << " " << c.pull;
    EXPECT_EQ(view.velocity(), (Vector2{}));
  }
}

TEST_F(ScrollViewTest, AFarPullNeverEmptiesTheViewAndSpringsBackWithinAHalfSecond) {
  Drag(-1000, 10, false);  // 10,000 units down
  EXPECT_GT(Offset(), -100.0f);  // at most a third of the viewport shows past the top
  input.EndDrag(viewport, PointerEventData{});
  Frames(30);
  EXPECT_EQ(Offset(), 0.0f);
}

TEST_F(ScrollViewTest, AFlingGlidesSlowerAndSlowerAndStopsInside) {
  Drag(20, 6);  // 1,200 units a second when let go
  const float released = Offset();
  EXPECT_EQ(released, 120.0f);
  EXPECT_GT(view.velocity().y, 500.0f);
  float last = released, lastStep = 1e9f;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    const float step = Offset() - last;
    EXPECT_LE(step, lastStep + 1e-3f) << "frame " << i;
    last = Offset();
    lastStep = step;
  }
  EXPECT_GT(Offset(), released + 100);
  EXPECT_LT(Offset(), 700.0f);
  EXPECT_EQ(view.velocity(), (Vector2{}));
  const float rest = Offset();
  Frames(10);
  EXPECT_EQ(Offset(), rest);
}

TEST_F(ScrollViewTest, AFlingIntoTheEndComesBackToIt) {
  struct Case {
    ScrollMovement movement;
    bool inertia;
    float rest;
  } cases[] = {
      {ScrollMovement::Elastic, true, 700},
      {ScrollMovement::Clamped, true, 700},
      {ScrollMovement::Elastic, false, 600},  // no glide: it stays where it was let go
  };
  for (const Case& c : cases) {
    view.movementType = c.movement;
    view.inertia = c.inertia;
    view.SetContentOffset({0, 0});
    Drag(60, 10);  // 600 units, 3,600 a second
    float highest = 0;
    for (int i = 0; i < 180; ++i) {
      Frames(1);
      highest = std::max(highest, Offset());
    }
    EXPECT_EQ(Offset(), c.rest) << static_cast<int>(c.movement);
    if (c.movement == ScrollMovement::Clamped) EXPECT_EQ(highest, 700.0f);
    if (c.movement == ScrollMovement::Elastic && c.inertia) EXPECT_LT(highest, 800.0f);
  }
}

// The offset the callback reports is the content's local position: code that moves the content
// itself (an author's clamp, say) is read back and held to the bounds the same way.
TEST_F(ScrollViewTest, TheReportedOffsetIsTheContentsLocalPosition) {
  Drag(25, 4);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), Offset());
  EXPECT_EQ(contentNode.GetComponent<UiRect>()->anchoredPosition, (Vector2{}));  // the layout stays
  view.StopMovement();

  contentNode.transform().localPosition.y = -400;  // moved by the author, past the top
  Frames(40);
  EXPECT_EQ(Offset(), 0.0f);
  EXPECT_EQ(reported.back(), 0.0f);
  EXPECT_EQ(normalizedReported.y, 1.0f);

  view.movementType = ScrollMovement::Clamped;
  contentNode.transform().localPosition.y = 5000;
  Frames(1);
  EXPECT_EQ(Offset(), 700.0f);
  EXPECT_EQ(normalizedReported.y, 0.0f);
}

TEST_F(ScrollViewTest, ScrollsToANormalisedPositionAtOnceOrGliding) {
  view.SetNormalizedPosition({0, 0.5f});
  EXPECT_EQ(Offset(), 350.0f);
  view.ScrollTo({0, 0}, true);
  Frames(1);
  EXPECT_GT(Offset(), 350.0f);
  EXPECT_LT(Offset(), 700.0f);
  Frames(static_cast<int>(std::ceil(ScrollView::kScrollSeconds / kFrame)) + 1);
  EXPECT_EQ(Offset(), 700.0f);
  EXPECT_EQ(view.normalizedPosition().y, 0.0f);
  view.SetContentOffset({0, 9999});  // held to the bounds
  EXPECT_EQ(Offset(), 700.0f);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The recycling list glides on after a fling as a scroll view does, and stops at its last page.
TEST(LoopListViewGlide, AFlingGlidesAndStopsAtTheEnd) {
  Engine engine{QuietEngineSettings()};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  auto& list = engine.CreateNode("List").AddComponent<LoopListView>();
  list.SetListItemCount(20);  // offsets 0 to 1600
  struct Case {
    float perFrame;
    bool inertia;
    float rest;
  } cases[] = {{20, true, -1}, {20, false, 120}, {200, true, 1600}};
  for (const Case& c : cases) {
    list.inertia = c.inertia;
    list.SetScrollOffset(0);
    PointerEventData data;
    input.BeginDrag(list.node(), data);
    for (int i = 0; i < 6; ++i) {
      data.delta = {0, c.perFrame};
      input.Drag(list.node(), data);
      engine.Step(kFrame);
    }
    input.EndDrag(list.node(), data);
    for (int i = 0; i < 400; ++i) engine.Step(kFrame);
    if (c.rest < 0) {
      EXPECT_GT(list.scrollOffset(), 220.0f);  // well past where it was let go
      EXPECT_LT(list.scrollOffset(), 1600.0f);
    } else {
      EXPECT_EQ(list.scrollOffset(), c.rest) << c.perFrame;
    }
    EXPECT_EQ(list.velocity(), 0.0f);
  }
}

}  // namespace
}  // namespace quorvel
