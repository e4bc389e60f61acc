#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace engine {

// A virtual camera: a lens kept beside the real cameras and, with a follow
// target, a pose that drives the main camera. The lens is never copied onto
// a camera; code that fits the view to the screen adjusts it as it does the
// cameras.
class VirtualCamera : public Behaviour {
 public:
  static void Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Base<Behaviour>()
        .Field("orthographic", &VirtualCamera::orthographic)
        .Field("orthographicSize", &VirtualCamera::orthographicSize)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset);
  }

  bool orthographic = false;
  // Half the view's height in world units.
  float orthographicSize = 5;
  // Vertical, in degrees.
  float fieldOfView = 60;
  // While present, after every frame update this object moves to the
  // target's world position plus followOffset (world axes, its own rotation
  // kept), and the main camera takes this object's world position and
  // rotation. Without one nothing moves.
  Ref<Transform> follow;
  Vector3 followOffset{0, 0, -10};

  // After every behaviour's frame update, so the target has moved for this
  // frame (physics steps and frame updates run before it).
  void LateUpdate() override;
};

}  // namespace engine
