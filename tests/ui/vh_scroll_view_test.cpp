#include "ui/vh_scroll_view.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

// A vertical view inside a horizontal page view, with a recycling list that also takes the
// declined drags.
class VHScrollTest : public ::testing::Test {
 protected:
  VHScrollTest() {
    // The routing of drags is under test, not the bounds.
    outer.movementType = inner.movementType = ScrollMovement::Unrestricted;
    outer.horizontal = true;
    outer.vertical = false;
    outer.content = &engine.CreateNode("Pages", &outerNode).AddComponent<UiRect>();
    inner.horizontal = false;
    inner.content = &engine.CreateNode("Rows", &innerNode).AddComponent<UiRect>();
    inner.parentScroll = &outer;
    inner.loopView = &list;
    list.SetListItemCount(50);
    engine.Step(1.0 / 60);
  }
  ~VHScrollTest() override { TouchInput::Clear(); }
  // One drag: the first touch movement decides, then every movement is delivered.
  void DragAll(Vector2 first, std::initializer_list<Vector2> moves) {
    TouchInput::SetTouches({{0, {}, first}});
    PointerEventData data;
    data.delta = first;
    input.BeginDrag(innerNode, data);
    for (Vector2 d : moves) {
      data.delta = d;
      input.Drag(innerNode, data);
    }
    input.EndDrag(innerNode, data);
  }

  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  SceneNode& outerNode = engine.CreateNode("Outer");
  ScrollView& outer = outerNode.AddComponent<ScrollView>();
  SceneNode& innerNode = engine.CreateNode("Inner", &outerNode);
  VHScrollView& inner = innerNode.AddComponent<VHScrollView>();
  LoopListView& list = engine.CreateNode("List").AddComponent<LoopListView>();
};

TEST_F(VHScrollTest, TheFirstDirectionOwnsTheWholeDrag) {
  ASSERT_TRUE(inner.isVertical());
  // Mostly sideways at first, then vertical: the page view and the list move, the inner view not.
  DragAll({-30, 5}, {{-20, 0}, {0, 60}, {0, 60}});
  EXPECT_FALSE(inner.isSelf());
  EXPECT_EQ(outer.contentOffset(), (Vector2{-20, 0}));
  EXPECT_EQ(inner.contentOffset(), (Vector2{0, 0}));
  EXPECT_EQ(list.scrollOffset(), 120.0f);
  EXPECT_FALSE(outer.isDragging());
  EXPECT_FALSE(list.isDragging());

  // Mostly vertical at first, then sideways: only the inner view moves, on its own axis.
  DragAll({2, 30}, {{0, 10}, {-80, 0}});
  EXPECT_TRUE(inner.isSelf());
  EXPECT_EQ(inner.contentOffset(), (Vector2{0, 10}));
  EXPECT_EQ(outer.contentOffset(), (Vector2{-20, 0}));
  EXPECT_EQ(list.scrollOffset(), 120.0f);

  // No movement at all (|dx| = |dy|) goes to the parent.
  DragAll({0, 0}, {{-10, 0}});
  EXPECT_FALSE(inner.isSelf());
  EXPECT_EQ(outer.contentOffset(), (Vector2{-30, 0}));
}

TEST(LoopListView, ReusesAViewportOfItemNodes) {
  Engine engine{QuietEngineSettings()};
  auto& list = engine.CreateNode("List").AddComponent<LoopListView>();
  std::vector<int> bound;
  list.onBindItem = [&](SceneNode&, int index) { bound.push_back(index); };
  list.SetListItemCount(1000);
  EXPECT_EQ(list.shownItems().size(), 5u);  // 400 / 100 + 1
  bound.clear();
  list.SetScrollOffset(250);  // items 2..6: each node now shows another item
  EXPECT_EQ(list.firstShownIndex(), 2);
  EXPECT_EQ(bound.size(), 5u);
  list.SetScrollOffset(1e9f);  // clamped to the last page
  EXPECT_EQ(list.scrollOffset(), 1000 * 100.0f - 400);
}

}  // namespace
}  // namespace quorvel
