/*
 * Keeps a control's pointer state and shows it as a tint. The pointer handlers change a flag and
 * then call UpdateTint, which works out the colour afresh from the flags, interactability and the
 * event system's current selection. Code that changes one of the flags has to call UpdateTint
 * afterwards, or the old colour stays.
 */
#include "engine/ui_toolkit/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/event_system.h"

namespace engine {

namespace {
// The tints of the states, over the target graphic's own colour.
constexpr Color kNormal{1, 1, 1, 1};
constexpr Color kHighlighted{0.9608f, 0.9608f, 0.9608f, 1};
constexpr Color kPressed{0.7843f, 0.7843f, 0.7843f, 1};
constexpr Color kSelected{0.9608f, 0.9608f, 0.9608f, 1};
constexpr Color kDisabled{0.7843f, 0.7843f, 0.7843f, 0.5f};
}  // namespace

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Base<Behaviour>()
      .Field("interactable", &Selectable::interactable_)
      .Field("targetGraphic", &Selectable::targetGraphic_);
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // A control switched off gives up the selection, but only if it holds it. This happens before
  // the tint is computed.
  if (!value)
    if (EventSystem* es = EventSystem::Current(); es && es->GetCurrentSelectedGameObject() == &GetGameObject())
      es->SetSelectedGameObject(nullptr);
  UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(GetGameObject()); }

void Selectable::SetTargetGraphic(Graphic* graphic) {
  targetGraphic_ = graphic;
  UpdateTint();
}

void Selectable::Awake() {
  // A target that is already set is kept; otherwise the control tints the graphic on its own
  // object.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  // Clears the pointer state so that the control does not come back looking pressed or highlighted
  // when it is enabled again.
  pointerDown_ = pointerInside_ = false;
  UpdateTint();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  // Selection comes before the tint, which reads it. The press is recorded even when the control
  // is not interactable.
  if (IsInteractable() && eventData.eventSystem) eventData.eventSystem->SetSelectedGameObject(&GetGameObject());
  pointerDown_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateTint();
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic_.Get();
  if (!g) return;
  const EventSystem* es = EventSystem::Current();
  const bool selected = es && es->GetCurrentSelectedGameObject() == &GetGameObject();
  // The first match wins: a control that is pressed, hovered and selected shows the pressed tint,
  // and a non-interactable one shows disabled whatever the pointer does.
  const Color tint = !IsInteractable() ? kDisabled
                     : pointerDown_    ? kPressed
                     : pointerInside_  ? kHighlighted
                     : selected        ? kSelected
                                       : kNormal;
  // The tint goes to the renderer, so the graphic's own colour is not overwritten.
  if (auto* cr = g->GetComponent<CanvasRenderer>()) cr->SetColor(tint);
}

}  // namespace engine
