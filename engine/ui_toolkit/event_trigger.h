/*
 * Binds lists of callbacks to the pointer events of one object. Each handler method passes its
 * event type to Run, which invokes the entries of that type. Since the component implements all
 * five interfaces, the search for a handler stops at its object for each of them, even when no
 * entry matches: on a child of a button it takes the press and the click from the button.
 */
#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/enum_traits.h"
#include "engine/core/event.h"
#include "engine/ui_toolkit/event_interfaces.h"

namespace engine {

// A new value also needs its name in the table below and a handler method that passes it to Run.
enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick };

template <>
struct EnumTraits<EventTriggerType> {
  static const std::vector<std::pair<EventTriggerType, const char*>>& Values() {
    static const std::vector<std::pair<EventTriggerType, const char*>> v{
        {EventTriggerType::PointerEnter, "PointerEnter"},
        {EventTriggerType::PointerExit, "PointerExit"},
        {EventTriggerType::PointerDown, "PointerDown"},
        {EventTriggerType::PointerUp, "PointerUp"},
        {EventTriggerType::PointerClick, "PointerClick"}};
    return v;
  }
};

// Runs the callbacks of its entries for the pointer events its object gets,
// entry by entry in list order. Entries appended while an event is being
// delivered take part from the next event.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  using TriggerEvent = Event<BaseEventData*>;
  struct Entry {
    static void Reflect(TypeBuilder<Entry>& t) {
      t.Field("eventID", &Entry::eventID).Field("callback", &Entry::callback);
    }
    // An entry left at its default answers clicks.
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  static void Reflect(TypeBuilder<EventTrigger>& t) { t.Base<Behaviour>().Field("entries", &EventTrigger::entries); }

  std::vector<Entry> entries;

  void OnPointerEnter(PointerEventData& eventData) override { Run(EventTriggerType::PointerEnter, eventData); }
  void OnPointerExit(PointerEventData& eventData) override { Run(EventTriggerType::PointerExit, eventData); }
  void OnPointerDown(PointerEventData& eventData) override { Run(EventTriggerType::PointerDown, eventData); }
  void OnPointerUp(PointerEventData& eventData) override { Run(EventTriggerType::PointerUp, eventData); }
  void OnPointerClick(PointerEventData& eventData) override { Run(EventTriggerType::PointerClick, eventData); }

 private:
  // Listeners receive the base type and must cast it to PointerEventData to read the position or
  // button.
  void Run(EventTriggerType id, BaseEventData& eventData);
};

}  // namespace engine
