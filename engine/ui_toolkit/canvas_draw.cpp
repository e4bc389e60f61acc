#include <map>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/canvas_renderer.h"
#include "engine/ui_toolkit/canvas_update.h"
#include "engine/ui_toolkit/graphic.h"

namespace engine {

namespace {

// Adds the shown graphics of one root canvas to `pass`, depth first in
// hierarchy order: later siblings draw over earlier ones and children over
// their parents.
void AddCanvas(Canvas& canvas, DrawPass& pass, DrawQueue queue, std::uint32_t& order) {
  const DepthMode depth = pass.camera ? DepthMode::Test : DepthMode::Off;
  auto visit = [&](auto&& self, const Transform& t) -> void {
    const GameObject& go = t.GetGameObject();
    if (!go.ActiveSelf()) return;
    for (const Canvas* nested : go.GetComponents<Canvas>())
      if (!nested->IsEnabled()) return;
    if (CanvasRenderer* cr = go.GetComponent<CanvasRenderer>()) {
      bool shown = true;
      for (const Graphic* g : go.GetComponents<Graphic>()) shown = shown && g->IsEnabled();
      if (shown && !cr->GetMesh().vertices.empty() && !cr->GetMesh().indices.empty()) {
        DrawItem& item = pass.items.emplace_back();
        item.mesh = cr->TintedMesh(cr->GetColor() * Color(1, 1, 1, CanvasGroup::CombinedAlpha(go)));
        item.model = t.LocalToWorldMatrix();
        if (Material* m = cr->GetMaterial(0)) {
          item.material.shader = m->GetShader();
          item.material.colors.assign(m->Colors().begin(), m->Colors().end());
        }
        item.material.texture = cr->GetTexture();
        item.depth = depth;
        item.sortKey = SortKey(queue, order++);
      }
    }
    for (const Transform* child : t.Children()) self(self, *child);
  };
  if (canvas.GetGameObject().ActiveInHierarchy()) visit(visit, canvas.GetTransform());
}

}  // namespace

void CanvasUpdate::FillDrawList(DrawList& list) {
  // Root canvases by how they are placed: in the world (seen by every
  // camera), before one camera, or over the screen.
  std::vector<Canvas*> inWorld, overlay;
  std::map<const Camera*, std::vector<Canvas*>> beforeCamera;
  for (Canvas* c : world_.FindObjectsOfType<Canvas>()) {
    if (!c->IsEnabled() || !c->IsRootCanvas()) continue;
    const Camera* cam = c->worldCamera.Get();
    if (c->renderMode == RenderMode::WorldSpace)
      inWorld.push_back(c);
    else if (c->renderMode == RenderMode::ScreenSpaceCamera && cam && list.PassOf(*cam))
      beforeCamera[cam].push_back(c);
    else
      overlay.push_back(c);
  }
  for (DrawPass& pass : list.passes) {
    if (!pass.camera) continue;
    std::uint32_t order = 0;
    for (Canvas* c : inWorld) AddCanvas(*c, pass, DrawQueue::WorldCanvas, order);
    if (auto it = beforeCamera.find(pass.camera); it != beforeCamera.end())
      for (Canvas* c : it->second) AddCanvas(*c, pass, DrawQueue::CameraCanvas, order);
  }
  std::uint32_t order = 0;
  for (Canvas* c : overlay) AddCanvas(*c, list.Overlay(), DrawQueue::Overlay, order);
}

}  // namespace engine
