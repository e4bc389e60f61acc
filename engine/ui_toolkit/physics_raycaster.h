#pragma once
#include "engine/render/camera.h"
#include "engine/ui_toolkit/raycaster.h"

namespace engine {

// Raycasts the 3D colliders (triggers included) seen by its camera, along
// the camera's ray through the screen point, between its near and far
// planes. The hit objects are the colliders' own objects.
class PhysicsRaycaster : public BaseRaycaster {
 public:
  static void Reflect(TypeBuilder<PhysicsRaycaster>& t) { t.Base<BaseRaycaster>().Requires<Camera>(); }

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
  Camera* GetEventCamera() const override { return GetComponent<Camera>(); }
  int SortPriority() const override { return 2; }
};

}  // namespace engine
