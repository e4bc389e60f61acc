#pragma once
#include "engine/core/event.h"
#include "engine/ui_toolkit/selectable.h"
#include "engine/ui_toolkit/toggle_group.h"

namespace engine {

// An on/off control. A primary-button click or a submit on an active,
// interactable toggle flips it, within its group's rules; onValueChanged is
// raised with the new value whenever the value changes (not when a group
// refuses the change). `graphic`, the check mark, is shown while it is on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  static void Reflect(TypeBuilder<Toggle>& t);

  bool GetIsOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* GetGroup() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  Event<bool> onValueChanged;

 private:
  void Set(bool value, bool sendCallback);
  void InternalToggle();
  // Leaves the current group and joins `group` (as it is active).
  void JoinGroup(ToggleGroup* group);
  void ShowMark();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
  // The group this toggle is registered with, which may lag group_ while
  // the toggle is inactive.
  Ref<ToggleGroup> joined_;
};

}  // namespace engine
