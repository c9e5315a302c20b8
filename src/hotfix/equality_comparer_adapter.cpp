/*
 * Lets host code compare and hash script objects through a hot-fix class, by building an Adaptor
 * around the script instance and forwarding both calls to methods named in the code.
 */
#include "hotfix/equality_comparer_adapter.h"

#include "hotfix/comparer_adaptor_support.h"

namespace quorvel {

void EqualityComparerAdapter::Register(ScriptRuntime& runtime) {
  runtime.RegisterCrossBindingAdapter<Adaptor>(std::string(kBaseType), [](ScriptRuntime& rt, const ScriptObject& object) {
    return std::make_shared<Adaptor>(rt, object);
  });
}

bool EqualityComparerAdapter::Adaptor::Equals(const ScriptObject& x, const ScriptObject& y) {
  // The method slot and its flag serve Equals alone; param0 is shared with GetHashCode.
  return comparer_support::Call<bool>(appdomain, instance, "Equals", mEqual, mEqualGot, param0, {ScriptValue(x), ScriptValue(y)}, false);
}

int EqualityComparerAdapter::Adaptor::GetHashCode(const ScriptObject& obj) {
  return comparer_support::Call<std::int32_t>(appdomain, instance, "GetHashCode", mHashCode, mHashCodeGot, param0, {ScriptValue(obj)}, 0);
}

}  // namespace quorvel
