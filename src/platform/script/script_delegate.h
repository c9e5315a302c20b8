// ScriptDelegate: the generic host action or function made from a managed delegate of a registered
// shape. It keeps the delegate alive and calls it through its Invoke method. A delegate handed to a
// converter that expects another shape fails with an invalid-cast ScriptError when called.
//
//   runtime.RegisterDelegateShape(ScriptDelegate::FunctionShape("System.Boolean", {"System.Int32"}));
//   ScriptDelegate isEven = runtime.ToDelegate(managedDelegate);
//   bool even = isEven.Invoke({ScriptValue(4)}).Get<bool>();
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/script/script_object.h"
#include "platform/script/script_value.h"

namespace quorvel {

namespace script_detail {
struct FastMethod;
}

class ScriptDelegate {
 public:
  ScriptDelegate() = default;

  // "System.Void(System.Int32, System.String)": result type, then parameter types.
  [[nodiscard]] const std::string& Shape() const { return m_shape; }
  [[nodiscard]] const ScriptObject& Target() const { return m_delegate; }
  [[nodiscard]] bool IsNull() const { return m_delegate.IsNull(); }
  // Calls the delegate. ScriptError on a shape mismatch (invalid cast), a wrong argument, or a
  // managed exception.
  ScriptValue Invoke(std::span<const ScriptValue> args) const;
  ScriptValue Invoke(std::initializer_list<ScriptValue> args) const {
    return Invoke(std::span<const ScriptValue>(args.begin(), args.size()));
  }

  static std::string ActionShape(std::initializer_list<std::string_view> params);
  static std::string FunctionShape(std::string_view result, std::initializer_list<std::string_view> params);

 private:
  friend class ScriptRuntime;
  ScriptObject m_delegate{};
  void* m_invoke{nullptr};  // the delegate type's Invoke method
  std::shared_ptr<script_detail::FastMethod> m_fast{};  // its thunk, for arguments that fit registers
  std::string m_shape{};
  std::string m_expectedShape{};  // set when made for a converter
};

}  // namespace quorvel
