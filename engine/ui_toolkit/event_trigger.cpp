#include "engine/ui_toolkit/event_trigger.h"

namespace engine {

void EventTrigger::Run(EventTriggerType id, BaseEventData& eventData) {
  const std::size_t count = entries.size();
  for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
    if (entries[i].eventID != id) continue;
    // A copy: a listener may append entries, which moves the list.
    TriggerEvent callback = entries[i].callback;
    callback.Invoke(&eventData);
  }
}

}  // namespace engine
