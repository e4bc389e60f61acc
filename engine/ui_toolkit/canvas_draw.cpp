/*
 * Turns canvas hierarchies into draw items. FillDrawList sorts the root canvases into world,
 * camera and overlay lists, then AddCanvasItems walks each canvas for each pass that shows it. One
 * order counter runs through all canvases of a pass, so the order from RootCanvases carries over
 * into the sort keys.
 */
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
void AddCanvasItems(Canvas& canvas, DrawPass& pass, DrawQueue queue, std::uint32_t& order) {
  const DepthMode depth = pass.camera ? DepthMode::Test : DepthMode::Off;
  auto visit = [&](auto&& self, const Transform& t) -> void {
    const GameObject& go = t.GetGameObject();
    if (!go.ActiveSelf()) return;
    CanvasRenderer* cr = nullptr;
    bool shown = true;
    for (const auto& c : go.Components()) {
      // A disabled canvas hides its whole subtree. Items are added only after this loop, so
      // nothing of the object has been emitted yet.
      if (auto* nested = dynamic_cast<const Canvas*>(c.get()); nested && !nested->IsEnabled()) return;
      if (auto* r = dynamic_cast<CanvasRenderer*>(c.get()); r && !cr) cr = r;
      // A disabled graphic hides only its own object's mesh; the children are still visited.
      if (auto* g = dynamic_cast<const Graphic*>(c.get())) shown = shown && g->IsEnabled();
    }
    if (cr && shown && !cr->GetMesh().vertices.empty() && !cr->GetMesh().indices.empty()) {
      DrawItem& item = pass.items.emplace_back();
      item.mesh = cr->GetDrawMesh();
      // Group alpha goes into the tint, so fading a group needs no new mesh.
      item.tint = cr->GetColor() * Color(1, 1, 1, CanvasGroup::CombinedAlpha(go));
      item.model = t.LocalToWorldMatrix();
      if (Material* m = cr->GetMaterial(0)) {
        item.material.shader = m->GetShader();
        item.material.colors.assign(m->Colors().begin(), m->Colors().end());
      }
      item.material.texture = cr->GetTexture();
      item.depth = depth;
      item.sortKey = SortKey(queue, order++);
    }
    for (const Transform* child : t.Children()) self(self, *child);
  };
  // The walk tests only each object's own active flag, so inactive parents above the canvas must
  // be ruled out here.
  if (canvas.GetGameObject().ActiveInHierarchy()) visit(visit, canvas.GetTransform());
}

}  // namespace

void CanvasUpdate::FillDrawList(DrawList& list) {
  // Root canvases by how they are placed: in the world (seen by every
  // camera), before one camera, or over the screen.
  std::vector<Canvas*> inWorld, overlay;
  std::map<const Camera*, std::vector<Canvas*>> beforeCamera;
  for (Canvas* c : RootCanvases()) {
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
    // Restarts for each camera but is shared by the world and camera canvases of that pass.
    std::uint32_t order = 0;
    for (Canvas* c : inWorld) AddCanvasItems(*c, pass, DrawQueue::WorldCanvas, order);
    if (auto it = beforeCamera.find(pass.camera); it != beforeCamera.end())
      for (Canvas* c : it->second) AddCanvasItems(*c, pass, DrawQueue::CameraCanvas, order);
  }
  std::uint32_t order = 0;
  for (Canvas* c : overlay) AddCanvasItems(*c, list.Overlay(), DrawQueue::Overlay, order);
}

}  // namespace engine
