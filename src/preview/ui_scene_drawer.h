// UiSceneDrawer: draws the UI trees of a scene with a UiPainter. Every node under a UiCanvas is laid
// out from its UiRect (a node without one fills its parent) and shifted by its transform's local
// position, then each of its components is drawn by the draw function registered for its kind;
// children draw over their parent, scroll views and list views clip theirs. A new UI kind slots in with one
// AddKind call. The drawer also keeps where each pointer target landed, so a window can
// hit-test pointer input against the frame it showed.
//
//   UiSceneDrawer drawer;                       // the built-in kinds are registered
//   drawer.AddKind<PickerWheel>([](PickerWheel& wheel, const UiDrawContext& at) { ... });
//   drawer.Draw(engine, painter);
//   SceneNode* over = drawer.HitTest({640, 360});
#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "preview/ui_painter.h"

namespace quorvel {

struct UiDrawContext {
  UiPainter& painter;
  Rect rect;          // the node's rectangle on screen
  float scale{1};     // screen pixels per canvas unit (font sizes scale with it)
};

class UiSceneDrawer {
 public:
  using DrawFunction = std::function<void(Component&, const UiDrawContext&)>;

  UiSceneDrawer();

  // Registers the draw function of kind T; a component is drawn by the function of the most
  // recently registered kind it is (so register derived kinds after their bases).
  template <class T>
  void AddKind(std::function<void(T&, const UiDrawContext&)> draw) {
    m_kinds.push_back({[](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                       [draw = std::move(draw)](Component& c, const UiDrawContext& at) { draw(static_cast<T&>(c), at); }});
    m_byType.clear();
  }

  // Draws every active canvas of the engine, lowest sortingOrder first, in a screen of the
  // engine's size.
  void Draw(Engine& engine, UiPainter& painter);

  // The topmost pointer target (a raycast graphic or a control) under a GUI point (y down) in the
  // last frame drawn; null when none. The node may be gone since: check before use.
  [[nodiscard]] SceneNode* HitTest(Vector2 guiPoint) const;
  // The rectangle a node had in the last frame drawn, if it was drawn.
  [[nodiscard]] const Rect* RectOf(const SceneNode& node) const;
  // The nodes of interactable controls drawn in the last frame, in drawing order (the order Tab
  // moves the selection in).
  [[nodiscard]] std::vector<SceneNode*> FocusOrder() const;

 private:
  struct Kind {
    bool (*matches)(Component&);
    DrawFunction draw;
  };
  struct Target {
    Rect rect;
    WeakRef<SceneNode> node;
  };
  void DrawNode(SceneNode& node, const Rect& parentRect, float scale, UiPainter& painter);
  const Kind* KindOf(Component& component);

  std::vector<Kind> m_kinds;
  std::unordered_map<std::type_index, int> m_byType;  // -1: no kind
  std::vector<Target> m_targets;                      // in drawing order
  std::unordered_map<const SceneNode*, Rect> m_rects;
};

// Screen rectangle of a UiRect inside its parent's rectangle; both in GUI pixels (y down), the
// rect's own fields in canvas units (y up, as anchors and positions are given).
[[nodiscard]] Rect LayoutUiRect(const UiRect& rect, const Rect& parent, float scale);

}  // namespace quorvel
