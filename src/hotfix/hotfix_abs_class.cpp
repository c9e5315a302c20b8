#include "hotfix/hotfix_abs_class.h"

#include "platform/script/script_runtime.h"

namespace quorvel {

std::shared_ptr<HotFixAbsClass> HotFixAbsClass::Create(ScriptRuntime& runtime, const std::string& className) {
  std::shared_ptr<HotFixAbsClass> created = runtime.CreateInstance(className).HostObject<HotFixAbsClass>();
  // Checked here so that callers can use the result without a null test of their own.
  if (!created) throw ScriptError("System.InvalidCastException", className + " does not derive from Quorvel.HotFixAbsClass", "");
  return created;
}

void HotFixAbsClass::ListenerEvent(SceneNode& go, int eventType, EventTrigger::Callback callback) {
  EventTrigger* trigger = go.GetComponent<EventTrigger>();
  if (trigger == nullptr) trigger = &go.AddComponent<EventTrigger>();
  const auto kind = static_cast<UiEventKind>(eventType);
  EventTrigger::Entry* entry = nullptr;
  for (EventTrigger::Entry& candidate : trigger->triggers) {
    if (candidate.eventID == kind) {
      entry = &candidate;
      break;
    }
  }
  // With no entry of this kind, a new one takes its eventID below; otherwise the callback joins
  // those already in the entry.
  if (entry == nullptr) entry = &trigger->triggers.emplace_back();
  entry->eventID = kind;
  entry->callback.push_back(std::move(callback));
}

}  // namespace quorvel
