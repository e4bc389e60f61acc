#pragma once
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace engine {

// The UI's part of the render step (order 500, before render draws): places
// root canvases, then rebuilds dirty graphics (see Graphic). When a backend
// draws, it also adds every shown graphic of every root canvas to the draw
// list.
class CanvasUpdate : public WorldModule, public DrawSource {
 public:
  static constexpr int kOrder = 500;
  explicit CanvasUpdate(World& world) : world_(world) {}

  void OnRender() override;
  void FillDrawList(DrawList& list) override;
  Material& DefaultMaterial();

 private:
  World& world_;
  Material* defaultMaterial_ = nullptr;
};

}  // namespace engine
