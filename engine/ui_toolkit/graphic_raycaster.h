#pragma once
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/raycaster.h"

namespace engine {

// Raycasts the graphics of its canvas: those active and enabled, with
// raycastTarget, whose rectangle holds the point and whose filters accept it
// (Graphic::Raycast). Graphics of a canvas nested inside are left to that
// canvas's own raycaster.
class GraphicRaycaster : public BaseRaycaster {
 public:
  static void Reflect(TypeBuilder<GraphicRaycaster>& t) { t.Base<BaseRaycaster>().Requires<Canvas>(); }

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
  // Overlay (and camera mode without a camera): nullptr. Camera mode: the
  // canvas's camera. World space: its camera, else the main camera.
  Camera* GetEventCamera() const override;
  int SortPriority() const override;
  // The root canvas's place among root canvases, in hierarchy order.
  int RenderOrder() const override;
};

}  // namespace engine
