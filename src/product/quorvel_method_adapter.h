// QuorvelMethodAdapter: the product's delegate table: the shell's shapes (DefaultMethodAdapter), the
// callbacks that the host API's rows take (each binding file's, HostBindings::RegisterCallbackShapes),
// then the product's own, so every table is usable. Rows whose host types this build does not have
// (video, voice and video chat, WebSocket, media library, pictures) are left out; DroppedShapes()
// lists them.
//
//   auto loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), "Quorvel");
#pragma once

#include <span>

#include "hotfix/default_method_adapter.h"

namespace quorvel {

class QuorvelMethodAdapter : public DefaultMethodAdapter {
 public:
  void DelegaterRegister(ScriptRuntime& runtime) override;

  [[nodiscard]] static std::span<const DroppedDelegateShape> DroppedShapes();
};

}  // namespace quorvel
