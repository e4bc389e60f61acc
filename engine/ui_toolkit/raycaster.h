#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/camera.h"
#include "engine/ui_toolkit/event_data.h"

namespace engine {

// Finds what lies under a screen point for the event system.
class BaseRaycaster : public Behaviour {
 public:
  static void Reflect(TypeBuilder<BaseRaycaster>& t) { t.Base<Behaviour>(); }

  // Appends this raycaster's hits under data.position (any order).
  virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
  // nullptr for screen-overlay canvases.
  virtual Camera* GetEventCamera() const = 0;

  // Front to back across raycasters: lower priority first (0 overlay
  // canvases, 1 camera and world canvases, 2 the 3D world); among overlay
  // canvases the higher render order first.
  virtual int SortPriority() const = 0;
  virtual int RenderOrder() const { return 0; }
};

}  // namespace engine
