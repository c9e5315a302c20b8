/*
 * Fills a script runtime's delegate tables with shapes, which are parameter type names in order,
 * and for some shapes with converters that wrap a script delegate in a std::function for C++
 * callers. The wrappers hold the delegate by value and check Alive on each call, so one kept
 * longer than the runtime does nothing or answers false. DroppedShapes is separate constant data
 * and needs no runtime.
 */
#include "hotfix/default_method_adapter.h"

#include <functional>
#include <string>

#include "hotfix/delegate_shapes.h"
#include "hotfix/hotfix_abs_class_adapter.h"
#include "engine/ui/touch_input.h"
#include "platform/script/script_runtime.h"

namespace quorvel {
namespace {

using S = DelegateShapes;

}  // namespace

void DefaultMethodAdapter::DelegaterRegister(ScriptRuntime& runtime) {
  // The rows that a host API row takes (HTTP and timer callbacks, event and UI listeners, the
  // recycling list view's item function and recycled items) are registered by the binding file of
  // that row (HostBindings::RegisterCallbackShapes).
  S::Action(runtime, {S::kLoopListItem, S::kObject});
  S::Action(runtime, {S::kLoopListItem, S::kLoopListView});
  // Rows of this plain form enter a shape alone; no std::function converter comes with them. The
  // names stand in parameter order.
  S::Action(runtime, {S::kFloat});
  S::Action(runtime, {S::kFloat, S::kFloat});
  S::Action(runtime, {S::kObject});
  S::Action(runtime, {S::kColor});
  S::Action(runtime, {S::kColor, S::kObject});
  S::Action(runtime, {S::kVector2});
  S::Action(runtime, {S::kVector3});
  S::Action(runtime, {S::kFloat, S::kObject});
  S::Action(runtime, {S::kInt});
  S::Action(runtime, {S::kInt, S::kInt});
  S::Action(runtime, {S::kInt, S::kObject});
  S::Action(runtime, {S::kText});
  S::Action(runtime, {S::kBool});
  S::Action(runtime, {S::kText, S::kText});
  S::Action(runtime, {S::kText, S::kBytes});
  S::Action(runtime, {S::kText, S::kBool});
  S::Action(runtime, {S::kText, S::kObject});
  S::Action(runtime, {S::kObject, S::kObject});
  S::Action(runtime, {S::kSceneNode});
  // A finger crosses by address as the script struct of the same layout.
  using FingerCallback = std::function<void(const TouchInput::Touch&)>;
  // One 4-byte integer and four 4-byte floats make 20 bytes. Swapping two fields would keep that
  // size and still compile, so the field order has to be kept equal to the script struct's by
  // hand.
  static_assert(sizeof(TouchInput::Touch) == sizeof(std::int32_t) + 4 * sizeof(float), "the script struct's layout");
  S::Action(runtime, {S::kTouchFinger});
  // Written out because ActionConverter would pass a Touch through the generic Cross as a plain
  // ScriptValue; here it is wrapped as a ScriptStruct under the script type's name.
  runtime.RegisterDelegateConverter<FingerCallback>(ScriptDelegate::ActionShape({S::kTouchFinger}), [](ScriptDelegate d) -> FingerCallback {
    return [d](const TouchInput::Touch& finger) {
      if (S::Alive(d)) d.Invoke({ScriptStruct::Of(std::string(S::kTouchFinger), finger)});
    };
  });
  S::Action(runtime, {"System.Collections.Generic.List<Quorvel.TouchFinger>"});
  S::Function(runtime, S::kBool, {S::kText});
  runtime.RegisterDelegateConverter<std::function<bool(const std::string&)>>(
      ScriptDelegate::FunctionShape(S::kBool, {S::kText}), [](ScriptDelegate d) -> std::function<bool(const std::string&)> {
        // The && skips Invoke when the runtime is gone, so the predicate answers false and
        // Get<bool> reads only the result of a call that was made.
        return [d](const std::string& text) { return S::Alive(d) && d.Invoke({ScriptValue(text)}).Get<bool>(); };
      });
  S::Function(runtime, S::kBool, {S::kBehaviour});
  runtime.RegisterDelegateConverter<std::function<bool(HotFixAbsClassAdapter::Adaptor&)>>(
      ScriptDelegate::FunctionShape(S::kBool, {S::kBehaviour}),
      [](ScriptDelegate d) -> std::function<bool(HotFixAbsClassAdapter::Adaptor&)> {
        // C++ callers hold the adaptor, but the script predicate expects the hot-fix object, so
        // the adaptor's ScriptInstance is what crosses.
        return [d](HotFixAbsClassAdapter::Adaptor& adaptor) {
          return S::Alive(d) && d.Invoke({ScriptValue(adaptor.ScriptInstance())}).Get<bool>();
        };
      });
  // The shapes of callables that take an engine UI callback (script side: System.Action<...>); the
  // converters into the callbacks that UI rows take are the UI binding file's.
  for (const char* callback : {"System.Action", "System.Action<Quorvel.Vector2>", "System.Action<Quorvel.Vector3>",
                               "System.Action<System.Boolean>", "System.Action<System.Int32>",
                               "System.Action<System.Single>", "System.Action<System.String>",
                               "System.Action<Quorvel.UiEventData>"}) {
    // The callback type is itself the single parameter: "System.Action<System.Int32>" registers an
    // action that takes such a callback, not an action that takes an int.
    S::Action(runtime, {callback});
  }
  // ActionConverter registers the shape as well, so this row and the next add a second, equal
  // entry to the ones above; what they bring is the converter. The vector crosses as a script
  // struct, the text as a plain script value.
  S::ActionConverter<Vector3>(runtime, {S::kVector3});
  S::ActionConverter<std::string>(runtime, {S::kText});
  S::Action(runtime, {S::kUiEventData});
  S::Function(runtime, S::kBool, {S::kObject});
  // The object is handed on as it is, with no adaptor to unwrap as in the behaviour predicate.
  runtime.RegisterDelegateConverter<std::function<bool(const ScriptObject&)>>(
      ScriptDelegate::FunctionShape(S::kBool, {S::kObject}), [](ScriptDelegate d) -> std::function<bool(const ScriptObject&)> {
        return [d](const ScriptObject& object) { return S::Alive(d) && d.Invoke({ScriptValue(object)}).Get<bool>(); };
      });
  S::Action(runtime, {S::kBool, S::kObject});
  S::Action(runtime, {S::kLong, S::kLong});
}

std::span<const DroppedDelegateShape> DefaultMethodAdapter::DroppedShapes() {
  // Static storage keeps the returned span valid after the call; callers only view the rows and
  // free nothing.
  static constexpr DroppedDelegateShape kDropped[] = {
      {"function (staggered grid view, int) returning staggered grid item", "staggered grid view (the engine's list view is a single column or row)"},
      {"function () returning JSON wrapper", "JSON wrapper of the JSON facility"},
      {"converter JSON wrapper factory", "JSON wrapper of the JSON facility"},
      {"action (web request)", "engine web request"},
      {"action (tween event)", "tween facility: its completions take no event"},
      {"action (audio clip)", "engine audio clip"},
      {"action (animation track callback)", "skeletal animation runtime"},
      {"converter animation track callback", "skeletal animation runtime"},
      {"action (animation track event callback)", "skeletal animation runtime"},
      {"converter animation track event callback", "skeletal animation runtime"},
      {"action (skeleton animation)", "skeletal animation runtime"},
      {"converter bone-update callback", "skeletal animation runtime"},
      {"action (track entry)", "skeletal animation runtime"},
      {"function (UI raycast hit) returning bool", "engine UI raycast hit"},
      {"converter predicate of UI raycast hit", "engine UI raycast hit"},
  };
  return kDropped;
}

}  // namespace quorvel
