/*
 * Lets host code compare script objects through an Adaptor, whose three operations go through one
 * shared helper that takes the method name, the arguments and a fallback result.
 */
#include "hotfix/i_comparable_adapter.h"

#include "hotfix/comparer_adaptor_support.h"

namespace quorvel {

void IComparableAdapter::Register(ScriptRuntime& runtime) {
  runtime.RegisterCrossBindingAdapter<Adaptor>(std::string(kBaseType), [](ScriptRuntime& rt, const ScriptObject& object) {
    return std::make_shared<Adaptor>(rt, object);
  });
}

int IComparableAdapter::Adaptor::CompareTo(const ScriptObject& other) {
  // The cached method and its flag belong to this operation alone, while param0 is one argument
  // buffer shared with Equals and GetHashCode.
  return comparer_support::Call<std::int32_t>(appdomain, instance, "CompareTo", mCompareTo, mCompareToGot, param0, {ScriptValue(other)}, 0);
}

bool IComparableAdapter::Adaptor::Equals(const ScriptObject& x, const ScriptObject& y) {
  return comparer_support::Call<bool>(appdomain, instance, "Equals", mEqual, mEqualGot, param0, {ScriptValue(x), ScriptValue(y)}, false);
}

int IComparableAdapter::Adaptor::GetHashCode(const ScriptObject& obj) {
  return comparer_support::Call<std::int32_t>(appdomain, instance, "GetHashCode", mHashCode, mHashCodeGot, param0, {ScriptValue(obj)}, 0);
}

}  // namespace quorvel
