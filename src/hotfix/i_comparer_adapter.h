// IComparerAdapter: the cross-binding adapter for hot-fix classes that implement the comparer
// interface (System.Collections.IComparer, elements seen as ScriptObject). Its Adaptor answers
// Compare by calling the hot-fix "Compare", so host code can sort hot-fix objects with it.
//
//   IComparerAdapter::Register(runtime);
//   auto cmp = runtime.CreateInstance("HotFix.ByRank").HostObject<IComparerAdapter::Adaptor>();
//   std::sort(items.begin(), items.end(), [&](auto& a, auto& b) { return cmp->Compare(a, b) < 0; });
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/script/script_runtime.h"

namespace quorvel {

class IComparerAdapter {
 public:
  static constexpr std::string_view kBaseType = "System.Collections.IComparer";
  static void Register(ScriptRuntime& runtime);

  class Adaptor {
   public:
    Adaptor(ScriptRuntime& runtime, ScriptObject object) : instance(std::move(object)), appdomain(runtime) {}
    [[nodiscard]] const ScriptObject& ScriptInstance() const { return instance; }
    // 0 when the class has no Compare of two parameters.
    int Compare(const ScriptObject& x, const ScriptObject& y);

   private:
    ScriptObject instance{};
    ScriptRuntime& appdomain;
    std::vector<ScriptValue> param0{};
    std::optional<ScriptMethod> mCompare{};
    bool mCompareGot{false};
  };
};

}  // namespace quorvel
