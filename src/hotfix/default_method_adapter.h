// DefaultMethodAdapter: the delegate shapes and converters that any product on this shell needs
// (the common action shapes, predicates, touch fingers). The callbacks that a host API row takes
// (HTTP and timer callbacks, event and UI listeners) are registered by that row's binding file
// (HostBindings::RegisterCallbackShapes), which a product's adapter adds. Rows whose host types this
// build does not have are left out; DroppedShapes() lists them.
//
//   DefaultMethodAdapter adapter;
//   adapter.DelegaterRegister(runtime);
//   auto isItem = runtime.ConvertDelegate<std::function<bool(const ScriptObject&)>>(scriptLambda);
#pragma once

#include <span>

#include "hotfix/i_method_adapter.h"

namespace quorvel {

// A delegate shape or converter that this build does not register, and why: it carries a host
// type that this build does not have.
struct DroppedDelegateShape {
  const char* what{nullptr};   // the shape or converter, by what it carries
  const char* reason{nullptr}; // the host type this build lacks
};

class DefaultMethodAdapter : public IMethodAdapter {
 public:
  void DelegaterRegister(ScriptRuntime& runtime) override;
  void CrossAdapterRegister(ScriptRuntime& runtime) override { (void)runtime; }

  [[nodiscard]] static std::span<const DroppedDelegateShape> DroppedShapes();
};

}  // namespace quorvel
