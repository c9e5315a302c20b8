// PickerWheel: a scrolling wheel of items that snaps to one item, the selected one. Drags turn it;
// releasing snaps to the nearest item and reports it. Captions come from a provider and are kept
// for the renderer.
//
//   auto& wheel = node.AddComponent<PickerWheel>();
//   wheel.captionProvider = [](int i) { return std::to_string(i + 1); };
//   wheel.setItemCount(12);
//   wheel.onItemSelected().AddListener([](int index) { /* ... */ });
//   wheel.ScrollToItem(4, true);           // glides, then reports 4
//
// The content node stands still; its offset (the transform's local position) says where the wheel is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene_node.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tweens.h"

namespace quorvel {

class PickerWheel : public ScrollView {
 public:
  static constexpr int kMaxItems = 100000;
  static constexpr float kItemSeconds = 0.2f;  // an animated turn to an item, in unscaled time

  float itemLength{40};
  std::function<std::string(int index)> captionProvider;

  [[nodiscard]] LayoutAxis layoutAxis() const { return m_axis; }
  // Also limits drags to that axis.
  void setLayoutAxis(LayoutAxis axis);
  [[nodiscard]] int itemCount() const { return m_count; }
  // Clamped to [0, kMaxItems]; the selection is kept inside the new count; captions refresh.
  void setItemCount(int count);
  [[nodiscard]] int selectedItemIndex() const { return m_selected; }
  [[nodiscard]] int initialItemIndex() const { return m_initial; }
  // Selects the item at once, without reporting it (the wheel starts there).
  void setInitialItemIndex(int index);
  // Turns to the item (clamped) and reports it: at once, or gliding for kItemSeconds.
  void ScrollToItem(int index, bool animated = true);
  UiEvent<int>& onItemSelected() { return m_onItemSelected; }
  [[nodiscard]] SceneNode* contentNode() const;

  // Asks the provider again for every caption.
  void RefreshItems();
  [[nodiscard]] const std::vector<std::string>& captions() const { return m_captions; }
  [[nodiscard]] bool scrolling() const { return m_animating; }

  void onCreate() override;
  void onFrame() override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  // From the first item to the last: a drag past either end gives elastically.
  [[nodiscard]] UiBox OffsetBounds() const override;

 private:
  int Clamp(int index) const;
  Vector2 PositionOf(int index) const;
  void Select(int index, bool report);

  LayoutAxis m_axis{LayoutAxis::Vertical};
  int m_count{0};
  int m_selected{0};
  int m_initial{0};
  bool m_animating{false};
  int m_target{0};
  float m_elapsed{0};
  Vector2 m_from;
  std::vector<std::string> m_captions;
  UiEvent<int> m_onItemSelected;
};

}  // namespace quorvel
