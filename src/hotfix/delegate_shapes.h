// DelegateShapes: what a delegate table is written with: the script names of the parameter types,
// the action and function shapes, and the converter into a host callback std::function<void(Args...)>
// that passes each argument on as it is. The base table (DefaultMethodAdapter) and each binding file
// of the host API (beside the rows that take the callbacks) register their shapes with it.
//
//   DelegateShapes::Action(runtime, {DelegateShapes::kText});
//   DelegateShapes::ActionConverter<bool>(runtime, {DelegateShapes::kBool});   // std::function<void(bool)>
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene_node.h"
#include "engine/ui/ui_types.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

class DelegateShapes {
 public:
  static constexpr std::string_view kObject = "System.Object";
  static constexpr std::string_view kBool = "System.Boolean";
  static constexpr std::string_view kInt = "System.Int32";
  static constexpr std::string_view kLong = "System.Int64";
  static constexpr std::string_view kFloat = "System.Single";
  static constexpr std::string_view kText = "System.String";
  static constexpr std::string_view kBytes = "System.Byte[]";
  static constexpr std::string_view kColor = "Quorvel.Color";
  static constexpr std::string_view kVector2 = "Quorvel.Vector2";
  static constexpr std::string_view kVector3 = "Quorvel.Vector3";
  static constexpr std::string_view kTouchFinger = "Quorvel.TouchFinger";
  static constexpr std::string_view kSceneNode = "Quorvel.SceneNode";
  static constexpr std::string_view kRequest = "Quorvel.HttpRequest";
  static constexpr std::string_view kResponse = "Quorvel.HttpResponse";
  static constexpr std::string_view kBehaviour = "Quorvel.HotFixAbsClass";
  static constexpr std::string_view kUiEventData = "Quorvel.UiEventData";
  static constexpr std::string_view kTimeLine = "Quorvel.TimeLine";
  static constexpr std::string_view kLoopListView = "Quorvel.LoopListView";
  static constexpr std::string_view kLoopListItem = "Quorvel.LoopListItem";

  // Registers the action shape of these parameter types (registering one twice adds an equal entry).
  static void Action(ScriptRuntime& runtime, std::initializer_list<std::string_view> params) {
    runtime.RegisterDelegateShape(ScriptDelegate::ActionShape(params));
  }
  static void Function(ScriptRuntime& runtime, std::string_view result, std::initializer_list<std::string_view> params) {
    runtime.RegisterDelegateShape(ScriptDelegate::FunctionShape(result, params));
  }

  // A callback made from a delegate does nothing once the delegate's runtime is gone.
  static bool Alive(const ScriptDelegate& d) { return !d.IsNull(); }

  // An argument as it crosses: vectors by address into the managed invoke, as the script structs of
  // the same layout (Quorvel.Vector2 and Vector3: floats x, y[, z]); the rest as script values.
  template <class T>
  static ScriptValue Cross(const T& value) {
    return ScriptValue(value);
  }
  static ScriptValue Cross(const Vector2& v) { return ScriptStruct::Of(std::string(kVector2), v); }
  static ScriptValue Cross(const Vector3& v) { return ScriptStruct::Of(std::string(kVector3), v); }

  // The action shape of `params` and the converter into std::function<void(Args...)> (the engine's
  // UI callbacks among them) from an action of that shape.
  template <class... Args>
  static void ActionConverter(ScriptRuntime& runtime, std::initializer_list<std::string_view> params) {
    using Callback = std::function<void(Args...)>;
    Action(runtime, params);
    runtime.RegisterDelegateConverter<Callback>(ScriptDelegate::ActionShape(params), [](ScriptDelegate d) -> Callback {
      return [d](Args... args) {
        if (Alive(d)) d.Invoke({Cross(args)...});
      };
    });
  }
};

static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float), "the script structs' layout");

}  // namespace quorvel
