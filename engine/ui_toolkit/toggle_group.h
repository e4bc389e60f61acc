#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace engine {

class Toggle;

// Toggles of one group exclude each other: switching one on switches the
// others off. Unless allowSwitchOff, the group keeps one toggle on: the one
// that is on cannot be switched off by a click, and a group left with none
// on when it starts switches its first toggle on.
class ToggleGroup : public Behaviour {
 public:
  static void Reflect(TypeBuilder<ToggleGroup>& t) {
    t.Base<Behaviour>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  }

  bool allowSwitchOff = false;

  // The active toggles of the group, in the order they joined.
  std::vector<Toggle*> Toggles() const;
  bool AnyTogglesOn() const;
  // Switches every other toggle of the group off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  // Switches them all off, whatever allowSwitchOff says.
  void SetAllTogglesOff(bool sendCallback = true);
  // Restores the group's rules: with allowSwitchOff false and none on, the
  // first toggle goes on; with more than one on, all but the first go off.
  void EnsureValidState();

  void OnEnable() override { EnsureValidState(); }
  void Start() override { EnsureValidState(); }

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
