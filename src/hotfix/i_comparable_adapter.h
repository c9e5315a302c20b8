// IComparableAdapter: the cross-binding adapter for hot-fix classes that implement the comparable
// interface (System.IComparable, the other element seen as ScriptObject). Its Adaptor answers
// CompareTo by calling the hot-fix "CompareTo", and also offers Equals and GetHashCode.
//
//   IComparableAdapter::Register(runtime);
//   auto item = runtime.CreateInstance("HotFix.Rank", {ScriptValue(3)}).HostObject<IComparableAdapter::Adaptor>();
//   bool before = item->CompareTo(other) < 0;
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/script/script_runtime.h"

namespace quorvel {

class IComparableAdapter {
 public:
  static constexpr std::string_view kBaseType = "System.IComparable";
  static void Register(ScriptRuntime& runtime);

  class Adaptor {
   public:
    Adaptor(ScriptRuntime& runtime, ScriptObject object) : instance(std::move(object)), appdomain(runtime) {}
    [[nodiscard]] const ScriptObject& ScriptInstance() const { return instance; }
    // 0 when the class has no CompareTo of one parameter.
    int CompareTo(const ScriptObject& other);
    // Not part of the interface; false and 0 when the class lacks them.
    bool Equals(const ScriptObject& x, const ScriptObject& y);
    int GetHashCode(const ScriptObject& obj);

   private:
    ScriptObject instance{};
    ScriptRuntime& appdomain;
    std::vector<ScriptValue> param0{};
    std::optional<ScriptMethod> mCompareTo{};
    bool mCompareToGot{false};
    std::optional<ScriptMethod> mEqual{};
    bool mEqualGot{false};
    std::optional<ScriptMethod> mHashCode{};
    bool mHashCodeGot{false};
  };
};

}  // namespace quorvel
