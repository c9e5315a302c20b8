#include "hotfix/default_method_adapter.h"

#include <functional>
#include <string>

#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/host_handles.h"
#include "engine/ui/engine_ui.h"
#include "engine/ui/event_trigger.h"
#include "platform/http/http.h"
#include "platform/script/script_runtime.h"
#include "timer/timer_manager.h"

namespace quorvel {
namespace {

std::string Action(std::initializer_list<std::string_view> params) { return ScriptDelegate::ActionShape(params); }
std::string Function(std::string_view result, std::initializer_list<std::string_view> params) {
  return ScriptDelegate::FunctionShape(result, params);
}

constexpr std::string_view kObject = "System.Object";
constexpr std::string_view kBool = "System.Boolean";
constexpr std::string_view kInt = "System.Int32";
constexpr std::string_view kLong = "System.Int64";
constexpr std::string_view kFloat = "System.Single";
constexpr std::string_view kText = "System.String";
constexpr std::string_view kBytes = "System.Byte[]";
constexpr std::string_view kColor = "Quorvel.Color";
constexpr std::string_view kVector2 = "Quorvel.Vector2";
constexpr std::string_view kVector3 = "Quorvel.Vector3";
constexpr std::string_view kTouchFinger = "Quorvel.TouchFinger";
constexpr std::string_view kSceneNode = "Quorvel.SceneNode";
constexpr std::string_view kRequest = "Quorvel.HttpRequest";
constexpr std::string_view kResponse = "Quorvel.HttpResponse";
constexpr std::string_view kBehaviour = "Quorvel.HotFixAbsClass";
constexpr std::string_view kUiEventData = "Quorvel.UiEventData";
constexpr std::string_view kTimeLine = "Quorvel.TimeLine";

// The script wrappers of a request and its response, one object each per request.
ScriptValue RequestWrapper(ScriptRuntime& runtime, HttpRequest& request) {
  return HostHandles::Wrapper(runtime, HostHandles::Add(request.shared_from_this()), kRequest);
}
ScriptValue ResponseWrapper(ScriptRuntime& runtime, HttpRequest& request, HttpResponse* response) {
  if (response == nullptr) return {};
  // Aliased to the request, which owns the response.
  std::shared_ptr<HttpResponse> alias(request.shared_from_this(), response);
  return HostHandles::Wrapper(runtime, HostHandles::Add(std::move(alias)), kResponse);
}

// The script wrapper of a timeline: found among the registry's entries, which own it, so the handle
// shares that ownership. Null for a timeline the registry does not list.
ScriptValue TimeLineWrapper(ScriptRuntime& runtime, TimeLine& line) {
  TimerManager* timers = TimerManager::Singleton();
  if (timers == nullptr) return {};
  for (const auto& listed : timers->timeLines()) {
    if (listed.get() == &line) return HostHandles::Wrapper(runtime, HostHandles::Add(listed), kTimeLine);
  }
  return {};
}

// A callback made from a delegate does nothing once the delegate's runtime is gone.
bool Alive(const ScriptDelegate& d) { return !d.IsNull(); }

// A UI callback's argument as it crosses: vectors by address into the managed invoke, as the
// script structs of the same layout (Quorvel.Vector2 and Vector3: floats x, y[, z]).
template <class T>
ScriptValue Cross(const T& value) { return ScriptValue(value); }
ScriptValue Cross(const Vector2& v) { return ScriptStruct::Of(std::string(kVector2), v); }
ScriptValue Cross(const Vector3& v) { return ScriptStruct::Of(std::string(kVector3), v); }
static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float), "the script structs' layout");

// Rows of an engine UI callback of Args: the shape of a callable that takes one (script side:
// System.Action<...>), and the converter from an action of Args.
template <class... Args>
void UiCallbackRows(ScriptRuntime& runtime, std::string_view scriptCallback, std::initializer_list<std::string_view> params) {
  runtime.RegisterDelegateShape(Action({scriptCallback}));
  using Listener = typename UiEvent<Args...>::Listener;
  runtime.RegisterDelegateConverter<Listener>(ScriptDelegate::ActionShape(params), [](ScriptDelegate d) -> Listener {
    return [d](Args... args) {
      if (Alive(d)) d.Invoke({Cross(args)...});
    };
  });
}

}  // namespace

void DefaultMethodAdapter::DelegaterRegister(ScriptRuntime& runtime) {
  ScriptRuntime* rt = &runtime;
  // The parameterless callback of NetWorkManager.CreateMessage's bare failure form and of
  // TimerManager.RegisterPermanent; its converter is the parameterless UI listener's below.
  runtime.RegisterDelegateShape(Action({}));
  runtime.RegisterDelegateShape(Action({kFloat}));
  runtime.RegisterDelegateShape(Action({kFloat, kFloat}));
  runtime.RegisterDelegateShape(Action({kObject}));
  runtime.RegisterDelegateShape(Action({kColor}));
  runtime.RegisterDelegateShape(Action({kColor, kObject}));
  runtime.RegisterDelegateShape(Action({kVector2}));
  runtime.RegisterDelegateShape(Action({kVector3}));
  runtime.RegisterDelegateShape(Action({kFloat, kObject}));
  runtime.RegisterDelegateShape(Action({kInt}));
  runtime.RegisterDelegateShape(Action({kInt, kInt}));
  runtime.RegisterDelegateShape(Action({kInt, kObject}));
  runtime.RegisterDelegateShape(Action({kText}));
  runtime.RegisterDelegateShape(Action({kBool}));
  runtime.RegisterDelegateShape(Action({kText, kText}));
  runtime.RegisterDelegateShape(Action({kText, kBytes}));
  runtime.RegisterDelegateShape(Action({kText, kBool}));
  runtime.RegisterDelegateShape(Action({kText, kObject}));
  runtime.RegisterDelegateShape(Action({kObject, kObject}));
  runtime.RegisterDelegateShape(Action({kSceneNode}));
  // A finger crosses by address as the script struct of the same layout.
  using FingerCallback = std::function<void(const TouchInput::Touch&)>;
  static_assert(sizeof(TouchInput::Touch) == sizeof(std::int32_t) + 4 * sizeof(float), "the script struct's layout");
  runtime.RegisterDelegateShape(Action({kTouchFinger}));
  runtime.RegisterDelegateConverter<FingerCallback>(Action({kTouchFinger}), [](ScriptDelegate d) -> FingerCallback {
    return [d](const TouchInput::Touch& finger) {
      if (Alive(d)) d.Invoke({ScriptStruct::Of(std::string(kTouchFinger), finger)});
    };
  });
  runtime.RegisterDelegateShape(Action({"System.Collections.Generic.List<Quorvel.TouchFinger>"}));
  runtime.RegisterDelegateShape(Action({kTimeLine}));
  runtime.RegisterDelegateConverter<TimeLine::Callback>(
      Action({kTimeLine}), [rt](ScriptDelegate d) -> TimeLine::Callback {
        return [rt, d](TimeLine& line) {
          if (Alive(d)) d.Invoke({TimeLineWrapper(*rt, line)});
        };
      });
  runtime.RegisterDelegateShape(Action({kRequest, kResponse}));
  runtime.RegisterDelegateConverter<HttpRequest::CompletionHandler>(
      Action({kRequest, kResponse}), [rt](ScriptDelegate d) -> HttpRequest::CompletionHandler {
        return [rt, d](HttpRequest& request, HttpResponse* response) {
          if (Alive(d)) d.Invoke({RequestWrapper(*rt, request), ResponseWrapper(*rt, request, response)});
        };
      });
  runtime.RegisterDelegateShape(Action({kRequest, kLong, kLong}));
  runtime.RegisterDelegateConverter<HttpRequest::ProgressHandler>(
      Action({kRequest, kLong, kLong}), [rt](ScriptDelegate d) -> HttpRequest::ProgressHandler {
        return [rt, d](HttpRequest& request, std::int64_t received, std::int64_t total) {
          if (Alive(d)) d.Invoke({RequestWrapper(*rt, request), ScriptValue(received), ScriptValue(total)});
        };
      });
  runtime.RegisterDelegateShape(Function(kBool, {kText}));
  runtime.RegisterDelegateConverter<std::function<bool(const std::string&)>>(
      Function(kBool, {kText}), [](ScriptDelegate d) -> std::function<bool(const std::string&)> {
        return [d](const std::string& text) { return Alive(d) && d.Invoke({ScriptValue(text)}).Get<bool>(); };
      });
  runtime.RegisterDelegateShape(Function(kBool, {kBehaviour}));
  runtime.RegisterDelegateConverter<std::function<bool(HotFixAbsClassAdapter::Adaptor&)>>(
      Function(kBool, {kBehaviour}), [](ScriptDelegate d) -> std::function<bool(HotFixAbsClassAdapter::Adaptor&)> {
        return [d](HotFixAbsClassAdapter::Adaptor& adaptor) {
          return Alive(d) && d.Invoke({ScriptValue(adaptor.ScriptInstance())}).Get<bool>();
        };
      });
  UiCallbackRows<>(runtime, "System.Action", {});
  UiCallbackRows<Vector2>(runtime, "System.Action<Quorvel.Vector2>", {kVector2});
  UiCallbackRows<Vector3>(runtime, "System.Action<Quorvel.Vector3>", {kVector3});
  UiCallbackRows<bool>(runtime, "System.Action<System.Boolean>", {kBool});
  UiCallbackRows<std::int32_t>(runtime, "System.Action<System.Int32>", {kInt});
  UiCallbackRows<float>(runtime, "System.Action<System.Single>", {kFloat});
  UiCallbackRows<std::string>(runtime, "System.Action<System.String>", {kText});
  runtime.RegisterDelegateShape(Action({kUiEventData}));
  // The shape of a callable taking an event listener.
  runtime.RegisterDelegateShape(Action({"System.Action<Quorvel.UiEventData>"}));
  runtime.RegisterDelegateConverter<EventTrigger::Callback>(
      Action({kUiEventData}), [rt](ScriptDelegate d) -> EventTrigger::Callback {
        return [rt, d](const UiEventData& data) {
          if (!Alive(d)) return;
          ScriptObject event = rt->CreateInstance(
              kUiEventData, {ScriptValue(static_cast<std::int32_t>(data.kind)), ScriptValue(data.x), ScriptValue(data.y),
                             ScriptValue(static_cast<std::int32_t>(data.pointerId))});
          d.Invoke({ScriptValue(event)});
        };
      });
  runtime.RegisterDelegateShape(Function(kBool, {kObject}));
  runtime.RegisterDelegateConverter<std::function<bool(const ScriptObject&)>>(
      Function(kBool, {kObject}), [](ScriptDelegate d) -> std::function<bool(const ScriptObject&)> {
        return [d](const ScriptObject& object) { return Alive(d) && d.Invoke({ScriptValue(object)}).Get<bool>(); };
      });
  runtime.RegisterDelegateShape(Action({kBool, kObject}));
  runtime.RegisterDelegateShape(Action({kLong, kLong}));
  // Not in the table either: the date picker's onTimeChanged (hour, minute, second).
  using TimeChanged = std::function<void(std::int32_t, std::int32_t, std::int32_t)>;
  runtime.RegisterDelegateShape(Action({kInt, kInt, kInt}));
  runtime.RegisterDelegateConverter<TimeChanged>(Action({kInt, kInt, kInt}), [](ScriptDelegate d) -> TimeChanged {
    return [d](std::int32_t h, std::int32_t m, std::int32_t s) {
      if (Alive(d)) d.Invoke({ScriptValue(h), ScriptValue(m), ScriptValue(s)});
    };
  });
}

std::span<const DroppedDelegateShape> DefaultMethodAdapter::DroppedShapes() {
  static constexpr DroppedDelegateShape kDropped[] = {
      {"action (looping list item, object)", "recycling list view"},
      {"action (looping list item, looping list view)", "recycling list view"},
      {"function (looping list view, int) returning looping list item", "recycling list view"},
      {"function (staggered grid view, int) returning staggered grid item", "recycling list view"},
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
      {"action (looping list view, looping list item)", "recycling list view"},
      {"function (UI raycast hit) returning bool", "engine UI raycast hit"},
      {"converter predicate of UI raycast hit", "engine UI raycast hit"},
  };
  return kDropped;
}

}  // namespace quorvel
