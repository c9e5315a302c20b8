// IMethodAdapter: the seam through which a product registers the delegate shapes and converters its
// hot-fix code needs, and its own cross-binding adapters. The loader calls it once while preparing
// the runtime.
//
//   class MyAdapter : public DefaultMethodAdapter {
//     void DelegaterRegister(ScriptRuntime& runtime) override { DefaultMethodAdapter::DelegaterRegister(runtime); ... }
//   };
#pragma once

namespace quorvel {

class ScriptRuntime;

class IMethodAdapter {
 public:
  virtual ~IMethodAdapter() = default;
  virtual void DelegaterRegister(ScriptRuntime& runtime) = 0;
  virtual void CrossAdapterRegister(ScriptRuntime& runtime) = 0;
};

}  // namespace quorvel
