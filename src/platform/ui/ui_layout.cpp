/*
 * Maps two layer names to fixed numbers, others to -1.
 */
#include "platform/ui/ui_layout.h"

namespace quorvel {

int NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "UI") return 5;
  return -1;
}

}  // namespace quorvel
