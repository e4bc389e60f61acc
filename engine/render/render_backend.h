#pragma once
// The drawing step of the frame. A window installs a backend that draws the
// world; a headless world has none, and its render step draws nothing.
#include "engine/core/world.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the loaded scenes as they stand at the render step.
  virtual void RenderFrame(World& world) = 0;
};

class RenderModule : public WorldModule {
 public:
  // Canvases must rebuild before anything is drawn, so every module that
  // rebuilds in OnRender registers with an order below this one.
  static constexpr int kOrder = 1000;

  explicit RenderModule(World& world) : world_(world) {}
  static RenderModule& Of(World& world) { return world.GetModule<RenderModule>(); }

  // Not owned; nullptr removes it.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* Backend() const { return backend_; }

  void OnRender() override {
    if (backend_) backend_->RenderFrame(world_);
  }

 private:
  World& world_;
  RenderBackend* backend_ = nullptr;
};

}  // namespace engine
