// EqualityComparerAdapter: the cross-binding adapter for hot-fix classes that implement the
// equality comparer interface (System.Collections.IEqualityComparer, elements seen as
// ScriptObject). Its Adaptor answers Equals and GetHashCode by calling the hot-fix methods, so host
// hash sets and maps can use a hot-fix comparer.
//
//   EqualityComparerAdapter::Register(runtime);
//   auto eq = runtime.CreateInstance("HotFix.ByName").HostObject<EqualityComparerAdapter::Adaptor>();
//   std::unordered_set<ScriptObject, EqualityComparerAdapter::Hash, EqualityComparerAdapter::Equal> set(8, {eq}, {eq});
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/script/script_runtime.h"

namespace quorvel {

class EqualityComparerAdapter {
 public:
  static constexpr std::string_view kBaseType = "System.Collections.IEqualityComparer";
  static void Register(ScriptRuntime& runtime);

  class Adaptor {
   public:
    Adaptor(ScriptRuntime& runtime, ScriptObject object) : instance(std::move(object)), appdomain(runtime) {}
    [[nodiscard]] const ScriptObject& ScriptInstance() const { return instance; }
    // False when the class has no Equals of two parameters.
    bool Equals(const ScriptObject& x, const ScriptObject& y);
    // 0 when the class has no GetHashCode of one parameter.
    int GetHashCode(const ScriptObject& obj);

   private:
    ScriptObject instance{};
    ScriptRuntime& appdomain;
    std::vector<ScriptValue> param0{};
    std::optional<ScriptMethod> mEqual{};
    bool mEqualGot{false};
    std::optional<ScriptMethod> mHashCode{};
    bool mHashCodeGot{false};
  };

  // Function objects for host containers.
  struct Hash {
    std::shared_ptr<Adaptor> adaptor;
    std::size_t operator()(const ScriptObject& obj) const { return static_cast<std::size_t>(adaptor->GetHashCode(obj)); }
  };
  struct Equal {
    std::shared_ptr<Adaptor> adaptor;
    bool operator()(const ScriptObject& x, const ScriptObject& y) const { return adaptor->Equals(x, y); }
  };
};

}  // namespace quorvel
