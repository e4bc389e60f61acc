/*
 * Moves a virtual camera to its follow target and passes the resulting pose on to the main camera.
 */
#include "engine/render/virtual_camera.h"

#include "engine/render/camera.h"

namespace engine {

void VirtualCamera::LateUpdate() {
  Transform* target = follow.Get();
  if (!target) return;
  Transform& self = GetTransform();
  self.SetPosition(target->GetPosition() + followOffset);
  // Nothing to copy when both share one transform.
  if (Camera* main = Camera::Main(); main && &main->GetTransform() != &self) {
    main->GetTransform().SetPosition(self.GetPosition());
    main->GetTransform().SetRotation(self.GetRotation());
  }
}

}  // namespace engine
