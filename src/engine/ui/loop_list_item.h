// LoopListItem: one reused item node of a recycling list view (LoopListView makes them). It says
// which item of the list it shows now; -1 while it shows none.
#pragma once

#include "engine/component.h"

namespace quorvel {

class LoopListItem : public Component {
 public:
  [[nodiscard]] int itemIndex() const { return m_itemIndex; }
  void setItemIndex(int index) { m_itemIndex = index; }

 private:
  int m_itemIndex{-1};
};

}  // namespace quorvel
