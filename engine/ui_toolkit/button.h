#pragma once
#include "engine/core/event.h"
#include "engine/ui_toolkit/selectable.h"

namespace engine {

// A control that raises onClick when clicked with the primary button while
// it is active and interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  static void Reflect(TypeBuilder<Button>& t);

  void OnPointerClick(PointerEventData& eventData) override;

  Event<> onClick;
};

}  // namespace engine
