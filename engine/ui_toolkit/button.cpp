/*
 * Filters pointer clicks through two early returns, the button first and then the control's state,
 * before onClick's listeners run.
 */
#include "engine/ui_toolkit/button.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) { t.Base<Selectable>().Field("onClick", &Button::onClick); }

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
