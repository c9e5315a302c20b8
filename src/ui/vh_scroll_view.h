// VHScrollView: a ScrollView inside another ScrollView that scrolls the other way. Each drag goes,
// by its first movement, either to this view or to the parent view (and the recycling list view,
// when set), and stays there until it ends.
//
//   auto& inner = node.AddComponent<VHScrollView>();
//   inner.horizontal = false;  inner.parentScroll = &outer;   // before the first frame
#pragma once

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class VHScrollView : public ScrollView {
 public:
  WeakRef<ScrollView> parentScroll;  // must be set
  WeakRef<LoopListView> loopView;    // optional

  [[nodiscard]] bool isVertical() const { return mIsVertical; }
  [[nodiscard]] bool isSelf() const { return mIsSelf; }

  void onStart() override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 private:
  bool mIsVertical{false};
  bool mIsSelf{false};
};

}  // namespace quorvel
