/*
 * Turns the world's cameras and mesh renderers into a draw list and hands it to the installed
 * backend. Each camera gets a pass holding every enabled mesh renderer, and one overlay pass
 * without a camera follows. Draw sources then add their items, and each pass is sorted last. The
 * module's own list and camera vector persist between frames.
 */
#include "engine/render/render_backend.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

std::uint64_t DrawMesh::NewId() {
  static std::uint64_t next = 0;
  return ++next;
}

// The overlay pass has a null camera, so it is never found this way.
DrawPass* DrawList::PassOf(const Camera& camera) {
  for (DrawPass& p : passes)
    if (p.camera == &camera) return &p;
  return nullptr;
}

// The sort is stable, so items with equal keys keep the order they were added in.
void DrawList::Sort() {
  for (DrawPass& p : passes)
    std::stable_sort(p.items.begin(), p.items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
}

void RenderModule::BuildDrawList(DrawList& list) {
  list.width = std::max(1, world_.Settings().screenWidth);
  list.height = std::max(1, world_.Settings().screenHeight);
  // Passes are reused, so their item storage is too.
  std::size_t used = 0;
  // Growing the list may move its passes, so a returned reference is used only until the next
  // call.
  auto next = [&]() -> DrawPass& {
    if (used == list.passes.size()) list.passes.emplace_back();
    DrawPass& p = list.passes[used++];
    p.items.clear();
    return p;
  };
  // Drawing makes no objects, so the list stays as it is for the frame.
  const std::span<MeshRenderer* const> renderers = world_.ObjectsOfType<MeshRenderer>();
  Camera::AllCameras(cameras_);
  bool first = true;
  for (Camera* camera : cameras_) {
    DrawPass& pass = next();
    pass.camera = camera;
    pass.viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    // The first camera clears to its background; later ones draw over it.
    pass.clear = first ? DrawPass::Clear::ColorAndDepth : DrawPass::Clear::Depth;
    pass.clearColor = Color(camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b, 1);
    first = false;
    std::uint32_t order = 0;
    for (MeshRenderer* r : renderers) {
      if (!r->IsEnabled()) continue;
      DrawItem& item = pass.items.emplace_back();
      item.mesh = PrimitiveDrawMesh(r->mesh);
      item.model = r->GetTransform().LocalToWorldMatrix();
      item.material.colors.emplace_back("_Color", r->color);
      item.depth = DepthMode::TestAndWrite;
      item.cullBack = true;
      item.sortKey = SortKey(DrawQueue::Opaque, order++);
    }
  }
  DrawPass& overlay = next();
  overlay.camera = nullptr;
  // One unit is one pixel, with the origin at the bottom left: in a 1920 x 1080 frame, (960, 540)
  // lands in the centre.
  overlay.viewProjection =
      glm::ortho(0.0f, static_cast<float>(list.width), 0.0f, static_cast<float>(list.height), -1e5f, 1e5f);
  overlay.clear = DrawPass::Clear::None;
  // Drops passes left from a frame with more cameras, before the sources see the list.
  list.passes.resize(used);
  if (!sourcesFound_) {
    sources_ = world_.ModulesOf<DrawSource>();
    sourcesFound_ = true;
  }
  for (DrawSource* source : sources_) source->FillDrawList(list);
  list.Sort();
}

void RenderModule::OnRender() {
  if (!backend_) return;
  BuildDrawList(list_);
  backend_->Draw(list_);
}

}  // namespace engine
