#include "hotfix/i_comparable_adapter.h"

#include "hotfix/comparer_adaptor_support.h"

namespace quorvel {

void IComparableAdapter::Register(ScriptRuntime& runtime) {
  runtime.RegisterCrossBindingAdapter<Adaptor>(std::string(kBaseType), [](ScriptRuntime& rt, const ScriptObject& object) {
    return std::make_shared<Adaptor>(rt, object);
  });
}

int IComparableAdapter::Adaptor::CompareTo(const ScriptObject& other) {
  const auto& method = comparer_support::Lookup(instance, "CompareTo", 1, mCompareTo, mCompareToGot);
  if (!method) return 0;
  param0 = {ScriptValue(other)};
  // Moved out: kept, an argument that is this adaptor's own object would keep it alive forever.
  std::vector<ScriptValue> args = std::move(param0);
  param0.clear();
  return comparer_support::Expect<std::int32_t>(appdomain.Invoke(*method, instance, args), "CompareTo");
}

bool IComparableAdapter::Adaptor::Equals(const ScriptObject& x, const ScriptObject& y) {
  const auto& method = comparer_support::Lookup(instance, "Equals", 2, mEqual, mEqualGot);
  if (!method) return false;
  param0 = {ScriptValue(x), ScriptValue(y)};
  // Moved out: kept, an argument that is this adaptor's own object would keep it alive forever.
  std::vector<ScriptValue> args = std::move(param0);
  param0.clear();
  return comparer_support::Expect<bool>(appdomain.Invoke(*method, instance, args), "Equals");
}

int IComparableAdapter::Adaptor::GetHashCode(const ScriptObject& obj) {
  const auto& method = comparer_support::Lookup(instance, "GetHashCode", 1, mHashCode, mHashCodeGot);
  if (!method) return 0;
  param0 = {ScriptValue(obj)};
  // Moved out: kept, an argument that is this adaptor's own object would keep it alive forever.
  std::vector<ScriptValue> args = std::move(param0);
  param0.clear();
  return comparer_support::Expect<std::int32_t>(appdomain.Invoke(*method, instance, args), "GetHashCode");
}

}  // namespace quorvel
