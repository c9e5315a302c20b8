#include "hotfix/i_comparer_adapter.h"

#include "hotfix/comparer_adaptor_support.h"

namespace quorvel {

void IComparerAdapter::Register(ScriptRuntime& runtime) {
  runtime.RegisterCrossBindingAdapter<Adaptor>(std::string(kBaseType), [](ScriptRuntime& rt, const ScriptObject& object) {
    return std::make_shared<Adaptor>(rt, object);
  });
}

int IComparerAdapter::Adaptor::Compare(const ScriptObject& x, const ScriptObject& y) {
  const auto& method = comparer_support::Lookup(instance, "Compare", 2, mCompare, mCompareGot);
  if (!method) return 0;
  param0 = {ScriptValue(x), ScriptValue(y)};
  // Moved out: kept, an argument that is this adaptor's own object would keep it alive forever.
  std::vector<ScriptValue> args = std::move(param0);
  param0.clear();
  return comparer_support::Expect<std::int32_t>(appdomain.Invoke(*method, instance, args), "Compare");
}

}  // namespace quorvel
