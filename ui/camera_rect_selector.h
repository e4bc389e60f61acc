#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"

// Widens its cameras' views, once when it starts, on screens narrower than
// 9:16 so that a layout made for 9:16 still fits across; wider screens keep
// their views.
class CameraRectSelector : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<CameraRectSelector>& t);

 protected:
  void Start() override;

 private:
  std::vector<engine::Ref<engine::VirtualCamera>> _virtualCameras;
  std::vector<engine::Ref<engine::Camera>> _cameras;
};
