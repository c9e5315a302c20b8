#include "engine/ui/event_trigger.h"

namespace quorvel {

void EventTrigger::Invoke(UiEventKind kind, const UiEventData& data) {
  // Listeners may register more listeners: walk a copy of what is there now.
  std::vector<Callback> due;
  for (const Entry& entry : triggers) {
    if (entry.eventID != kind) continue;
    due.insert(due.end(), entry.callback.begin(), entry.callback.end());
  }
  for (const Callback& listener : due) {
    if (listener) listener(data);
  }
}

}  // namespace quorvel
