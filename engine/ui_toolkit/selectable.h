#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/ui_toolkit/event_interfaces.h"
#include "engine/ui_toolkit/graphic.h"

namespace engine {

// The base of UI controls: an interactable flag and the pointer state, shown
// by tinting the target graphic's renderer (normal, highlighted, pressed,
// selected, disabled). A control that is not interactable still receives
// every event; what it does with them is its own.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  static void Reflect(TypeBuilder<Selectable>& t);

  bool GetInteractable() const { return interactable_; }
  void SetInteractable(bool value);
  // The interactable flag, and every canvas group above allowing it.
  bool IsInteractable() const;
  // Active and enabled.
  bool IsActive() const { return IsActiveAndEnabled(); }

  Graphic* GetTargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // A primary-button press selects an interactable control.
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  // Re-tints the target graphic for the current state.
  void UpdateTint();

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine
