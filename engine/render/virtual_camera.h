#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace engine {

// The lens of a virtual camera: projection settings kept beside the real
// cameras. Nothing copies them onto a camera; code that fits the view to the
// screen adjusts them as it does the cameras.
class VirtualCamera : public Behaviour {
 public:
  static void Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Base<Behaviour>()
        .Field("orthographic", &VirtualCamera::orthographic)
        .Field("orthographicSize", &VirtualCamera::orthographicSize)
        .Field("fieldOfView", &VirtualCamera::fieldOfView);
  }

  bool orthographic = false;
  // Half the view's height in world units.
  float orthographicSize = 5;
  // Vertical, in degrees.
  float fieldOfView = 60;
};

}  // namespace engine
