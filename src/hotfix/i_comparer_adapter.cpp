/*
 * Lets host code order script objects: Register installs a factory for Adaptors, and Compare
 * passes both elements to the script method, with 0 as the fallback result.
 */
#include "hotfix/i_comparer_adapter.h"

#include "hotfix/comparer_adaptor_support.h"

namespace quorvel {

void IComparerAdapter::Register(ScriptRuntime& runtime) {
  runtime.RegisterCrossBindingAdapter<Adaptor>(std::string(kBaseType), [](ScriptRuntime& rt, const ScriptObject& object) {
    return std::make_shared<Adaptor>(rt, object);
  });
}

int IComparerAdapter::Adaptor::Compare(const ScriptObject& x, const ScriptObject& y) {
  return comparer_support::Call<std::int32_t>(appdomain, instance, "Compare", mCompare, mCompareGot, param0, {ScriptValue(x), ScriptValue(y)}, 0);
}

}  // namespace quorvel
