/*
 * Casts a ray from the camera through the pointer and appends one result for each collider the
 * physics query returns. Without an active and enabled camera it adds nothing.
 */
#include "engine/ui_toolkit/physics_raycaster.h"

#include "engine/physics/physics.h"

namespace engine {

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Camera* camera = GetEventCamera();
  if (!camera || !camera->IsActiveAndEnabled()) return;
  const Ray ray = camera->ScreenPointToRay(data.position);
  // The reach is the depth between the clip planes, for example 99 for planes at 1 and 100.
  for (const RaycastHit& hit :
       Physics::RaycastAll(ray.origin, ray.direction, camera->farClipPlane - camera->nearClipPlane)) {
    RaycastResult r;
    r.gameObject = &hit.collider->GetGameObject();
    r.module = this;
    r.distance = hit.distance;
    r.worldPosition = hit.point;
    r.screenPosition = data.position;
    results.push_back(r);
  }
}

}  // namespace engine
