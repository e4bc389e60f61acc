#pragma once
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace engine {

// The UI's part of the render step (order 500, so a drawing backend
// registered with a higher order draws what it rebuilt): places root
// canvases, then rebuilds dirty graphics (see Graphic).
class CanvasUpdate : public WorldModule {
 public:
  static constexpr int kOrder = 500;
  explicit CanvasUpdate(World& world) : world_(world) {}

  void OnRender() override;
  Material& DefaultMaterial();

 private:
  World& world_;
  Material* defaultMaterial_ = nullptr;
};

}  // namespace engine
