#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace engine {

class GameObject;

// Settings shared by everything under an object: an alpha for drawing,
// whether controls may be used, and whether graphics catch raycasts. Groups
// combine up the hierarchy until one that ignores its parents' groups.
class CanvasGroup : public Behaviour {
 public:
  static void Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Base<Behaviour>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // False when an enabled group on the object or above it says so.
  static bool AllowsInteraction(const GameObject& go);
  // The product of the enabled groups' alphas on the object and above it.
  static float CombinedAlpha(const GameObject& go);
};

}  // namespace engine
