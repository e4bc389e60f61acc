/*
 * Switches toggles on and off and keeps those of a group exclusive. Clicks, submits and setters
 * meet in Set, which consults the joined group; the group in turn switches the others off through
 * their own Set. Enabling joins the group and disabling leaves it, so the group's list holds
 * active toggles while group_ remembers the choice.
 */
#include "engine/ui_toolkit/toggle.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>()
      .Field("isOn", &Toggle::isOn_)
      .Field("group", &Toggle::group_)
      .Field("graphic", &Toggle::graphic_)
      .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetGroup(ToggleGroup* group) {
  group_ = group;
  if (!IsActive()) return;
  JoinGroup(group);
  if (group && isOn_) group->NotifyToggleOn(*this);
}

void Toggle::JoinGroup(ToggleGroup* group) {
  // Returning early also preserves the toggle's place in the group's order.
  if (joined_.Get() == group) return;
  if (ToggleGroup* old = joined_.Get()) old->Unregister(*this);
  joined_ = group;
  if (group) group->Register(*this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  JoinGroup(group_.Get());
  if (group_ && isOn_) group_->NotifyToggleOn(*this);
  ShowMark();
}

void Toggle::OnDisable() {
  // group_ stays set, so enabling again rejoins, at the end of the list.
  JoinGroup(nullptr);
  Selectable::OnDisable();
}

void Toggle::Set(bool value, bool sendCallback) {
  // Besides sparing listeners, this ends the recursion when a group notifies toggles that are
  // already off.
  if (isOn_ == value) return;
  ToggleGroup* group = joined_.Get();
  // Group rules bind only while both sides are active; otherwise the value is simply stored.
  if (group && group->IsActiveAndEnabled() && IsActive()) {
    if (!value && !group->allowSwitchOff) {
      const auto toggles = group->Toggles();
      // Refuses to switch off the last toggle that is on.
      if (std::none_of(toggles.begin(), toggles.end(), [&](Toggle* t) { return t != this && t->isOn_; })) return;
    }
    // Stored before notifying, so the others see a toggle on and may go off. With A on, switching
    // B on sets B first, and A then passes the test above.
    isOn_ = value;
    if (value) group->NotifyToggleOn(*this, sendCallback);
  } else {
    isOn_ = value;
  }
  // By now the group has switched the others off, so their callbacks run before this one's.
  ShowMark();
  if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::ShowMark() {
  if (Graphic* mark = graphic_.Get())
    if (auto* cr = mark->GetComponent<CanvasRenderer>()) cr->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

// Returns a fresh list without dead references, so callbacks may join or leave the group while a
// caller loops over it.
std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t) out.push_back(t.Get());
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  const auto toggles = Toggles();
  return std::any_of(toggles.begin(), toggles.end(), [](Toggle* t) { return t->GetIsOn(); });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  for (Toggle* t : Toggles())
    if (t != &toggle) sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  // Lifted for the loop, since Set would otherwise refuse the last toggle, then restored.
  const bool allowed = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : Toggles()) sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
  allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  const auto toggles = Toggles();
  if (toggles.empty()) return;
  if (!allowSwitchOff && !AnyTogglesOn()) toggles.front()->SetIsOn(true);
  Toggle* first = nullptr;
  // With A off and B and C on, B is kept and C goes off; Set allows that because B is still on.
  for (Toggle* t : toggles) {
    if (!t->GetIsOn()) continue;
    if (!first)
      first = t;
    else
      t->SetIsOn(false);
  }
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(&toggle)) == toggles_.end())
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // Also sweeps out references whose toggle is gone.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

}  // namespace engine
