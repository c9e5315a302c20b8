#include "hotfix/default_method_adapter.h"

#include <functional>
#include <string>

#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/host_handles.h"
#include "platform/engine_ui.h"
#include "platform/event_trigger.h"
#include "platform/http_client.h"
#include "platform/script_runtime.h"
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
  // Not a row of the table: the parameterless callback of NetWorkManager.CreateMessage's bare
  // failure form and of TimerManager.RegisterPermanent, which this runtime also converts only once
  // registered (the converter is row 48's).
  runtime.RegisterDelegateShape(Action({}));
  // Rows 1-7 (recycling list, JSON wrapper, web request): dropped.
  runtime.RegisterDelegateShape(Action({kFloat}));                 // 8
  runtime.RegisterDelegateShape(Action({kFloat, kFloat}));         // 9
  runtime.RegisterDelegateShape(Action({kObject}));                // 10
  runtime.RegisterDelegateShape(Action({kColor}));                 // 11
  runtime.RegisterDelegateShape(Action({kColor, kObject}));        // 12
  runtime.RegisterDelegateShape(Action({kVector2}));               // 13
  runtime.RegisterDelegateShape(Action({kVector3}));               // 14
  runtime.RegisterDelegateShape(Action({kFloat, kObject}));        // 15
  // 16 (tween event): dropped.
  runtime.RegisterDelegateShape(Action({kInt}));                   // 17
  runtime.RegisterDelegateShape(Action({kInt, kInt}));             // 18
  runtime.RegisterDelegateShape(Action({kInt, kObject}));          // 19
  runtime.RegisterDelegateShape(Action({kText}));                  // 20
  runtime.RegisterDelegateShape(Action({kBool}));                  // 21
  runtime.RegisterDelegateShape(Action({kText, kText}));           // 22
  runtime.RegisterDelegateShape(Action({kText, kBytes}));          // 23
  runtime.RegisterDelegateShape(Action({kText, kBool}));           // 24
  runtime.RegisterDelegateShape(Action({kText, kObject}));         // 25
  runtime.RegisterDelegateShape(Action({kObject, kObject}));       // 26
  // 27 (audio clip): dropped.
  runtime.RegisterDelegateShape(Action({kSceneNode}));             // 28
  // 29-30 (touch fingers): dropped.
  runtime.RegisterDelegateShape(Action({kTimeLine}));              // 31
  runtime.RegisterDelegateConverter<TimeLine::Callback>(
      Action({kTimeLine}), [rt](ScriptDelegate d) -> TimeLine::Callback {
        return [rt, d](TimeLine& line) {
          if (Alive(d)) d.Invoke({TimeLineWrapper(*rt, line)});
        };
      });
  runtime.RegisterDelegateShape(Action({kRequest, kResponse}));    // 32
  runtime.RegisterDelegateConverter<HttpRequest::CompletionHandler>(  // 33
      Action({kRequest, kResponse}), [rt](ScriptDelegate d) -> HttpRequest::CompletionHandler {
        return [rt, d](HttpRequest& request, HttpResponse* response) {
          if (Alive(d)) d.Invoke({RequestWrapper(*rt, request), ResponseWrapper(*rt, request, response)});
        };
      });
  runtime.RegisterDelegateShape(Action({kRequest, kLong, kLong}));  // 34
  runtime.RegisterDelegateConverter<HttpRequest::ProgressHandler>(   // 35
      Action({kRequest, kLong, kLong}), [rt](ScriptDelegate d) -> HttpRequest::ProgressHandler {
        return [rt, d](HttpRequest& request, std::int64_t received, std::int64_t total) {
          if (Alive(d)) d.Invoke({RequestWrapper(*rt, request), ScriptValue(received), ScriptValue(total)});
        };
      });
  runtime.RegisterDelegateShape(Function(kBool, {kText}));          // 36
  runtime.RegisterDelegateConverter<std::function<bool(const std::string&)>>(  // 37
      Function(kBool, {kText}), [](ScriptDelegate d) -> std::function<bool(const std::string&)> {
        return [d](const std::string& text) { return Alive(d) && d.Invoke({ScriptValue(text)}).Get<bool>(); };
      });
  // 38-44 (skeletal animation): dropped.
  runtime.RegisterDelegateShape(Function(kBool, {kBehaviour}));     // 45
  runtime.RegisterDelegateConverter<std::function<bool(HotFixAbsClassAdapter::Adaptor&)>>(  // 46
      Function(kBool, {kBehaviour}), [](ScriptDelegate d) -> std::function<bool(HotFixAbsClassAdapter::Adaptor&)> {
        return [d](HotFixAbsClassAdapter::Adaptor& adaptor) {
          return Alive(d) && d.Invoke({ScriptValue(adaptor.ScriptInstance())}).Get<bool>();
        };
      });
  UiCallbackRows<>(runtime, "System.Action", {});                                     // 47, 48
  UiCallbackRows<Vector2>(runtime, "System.Action<Quorvel.Vector2>", {kVector2});    // 49, 50
  UiCallbackRows<Vector3>(runtime, "System.Action<Quorvel.Vector3>", {kVector3});    // 51, 52
  UiCallbackRows<bool>(runtime, "System.Action<System.Boolean>", {kBool});            // 53, 54
  UiCallbackRows<std::int32_t>(runtime, "System.Action<System.Int32>", {kInt});       // 55, 56
  UiCallbackRows<float>(runtime, "System.Action<System.Single>", {kFloat});           // 57, 58
  UiCallbackRows<std::string>(runtime, "System.Action<System.String>", {kText});      // 59, 60
  runtime.RegisterDelegateShape(Action({kUiEventData}));            // 61
  // 62: the shape of a callable taking an event listener.
  runtime.RegisterDelegateShape(Action({"System.Action<Quorvel.UiEventData>"}));
  runtime.RegisterDelegateConverter<EventTrigger::Callback>(        // 63
      Action({kUiEventData}), [rt](ScriptDelegate d) -> EventTrigger::Callback {
        return [rt, d](const UiEventData& data) {
          if (!Alive(d)) return;
          ScriptObject event = rt->CreateInstance(
              kUiEventData, {ScriptValue(static_cast<std::int32_t>(data.kind)), ScriptValue(data.x), ScriptValue(data.y),
                             ScriptValue(static_cast<std::int32_t>(data.pointerId))});
          d.Invoke({ScriptValue(event)});
        };
      });
  runtime.RegisterDelegateShape(Function(kBool, {kObject}));        // 64
  runtime.RegisterDelegateConverter<std::function<bool(const ScriptObject&)>>(  // 65
      Function(kBool, {kObject}), [](ScriptDelegate d) -> std::function<bool(const ScriptObject&)> {
        return [d](const ScriptObject& object) { return Alive(d) && d.Invoke({ScriptValue(object)}).Get<bool>(); };
      });
  // 66-68 (recycling list, UI raycast hit): dropped.
  runtime.RegisterDelegateShape(Action({kBool, kObject}));          // 69
  runtime.RegisterDelegateShape(Action({kLong, kLong}));            // 70
  // Not a row of the table either: the date picker's onTimeChanged (hour, minute, second).
  using TimeChanged = std::function<void(std::int32_t, std::int32_t, std::int32_t)>;
  runtime.RegisterDelegateShape(Action({kInt, kInt, kInt}));
  runtime.RegisterDelegateConverter<TimeChanged>(Action({kInt, kInt, kInt}), [](ScriptDelegate d) -> TimeChanged {
    return [d](std::int32_t h, std::int32_t m, std::int32_t s) {
      if (Alive(d)) d.Invoke({ScriptValue(h), ScriptValue(m), ScriptValue(s)});
    };
  });
}

std::span<const DroppedDelegateRow> DefaultMethodAdapter::DroppedRows() {
  static constexpr DroppedDelegateRow kDropped[] = {
      {1, "action (looping list item, object)", "recycling list view"},
      {2, "action (looping list item, looping list view)", "recycling list view"},
      {3, "function (looping list view, int) returning looping list item", "recycling list view"},
      {4, "function (staggered grid view, int) returning staggered grid item", "recycling list view"},
      {5, "function () returning JSON wrapper", "JSON wrapper of the JSON facility"},
      {6, "converter JSON wrapper factory", "JSON wrapper of the JSON facility"},
      {7, "action (web request)", "engine web request"},
      {16, "action (tween event)", "tween facility: its completions take no event"},
      {27, "action (audio clip)", "engine audio clip"},
      {29, "action (touch finger)", "touch input facility"},
      {30, "action (list of touch fingers)", "touch input facility"},
      {38, "action (animation track callback)", "skeletal animation runtime"},
      {39, "converter animation track callback", "skeletal animation runtime"},
      {40, "action (animation track event callback)", "skeletal animation runtime"},
      {41, "converter animation track event callback", "skeletal animation runtime"},
      {42, "action (skeleton animation)", "skeletal animation runtime"},
      {43, "converter bone-update callback", "skeletal animation runtime"},
      {44, "action (track entry)", "skeletal animation runtime"},
      {66, "action (looping list view, looping list item)", "recycling list view"},
      {67, "function (UI raycast hit) returning bool", "engine UI raycast hit"},
      {68, "converter predicate of UI raycast hit", "engine UI raycast hit"},
  };
  return kDropped;
}

}  // namespace quorvel
