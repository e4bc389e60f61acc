#pragma once
// The drawing step of the frame. A window installs a backend; a headless
// world has none, and its render step builds and draws nothing.
#include "engine/core/world.h"
#include "engine/render/draw_list.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the frame's list; it is valid only during the call.
  virtual void Draw(const DrawList& list) = 0;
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

  // Fills the list as the backend would receive it this frame: passes,
  // mesh renderers, then every DrawSource module's items, sorted.
  void BuildDrawList(DrawList& list);

  void OnRender() override;

 private:
  World& world_;
  RenderBackend* backend_ = nullptr;
  // Kept between frames so their storage is reused.
  DrawList list_;
  std::vector<Camera*> cameras_;
  // The world's modules are all made with it, so the sources are found once.
  std::vector<DrawSource*> sources_;
  bool sourcesFound_ = false;
};

}  // namespace engine
