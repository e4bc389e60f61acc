/*
 * Turns a pointer position into hits on the graphics of one canvas. Raycast brings the root
 * canvas's transform up to date, picks the event camera, then tests the canvas's graphics one by
 * one and appends the ones that pass. The camera choice and the sort priority both read the root
 * canvas, so a nested canvas behaves as its root does.
 */
#include "engine/ui_toolkit/graphic_raycaster.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui_toolkit/graphic.h"
#include "engine/ui_toolkit/rect_transform_utility.h"

namespace engine {

namespace {
bool IsOverlay(const Canvas& c) {
  return c.renderMode == RenderMode::ScreenSpaceOverlay ||
         (c.renderMode == RenderMode::ScreenSpaceCamera && !c.worldCamera);
}
}  // namespace

Camera* GraphicRaycaster::GetEventCamera() const {
  const Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || IsOverlay(canvas->RootCanvasConst())) return nullptr;
  const Canvas& root = canvas->RootCanvasConst();
  if (root.worldCamera) return root.worldCamera.Get();
  return Camera::Main();
}

int GraphicRaycaster::SortPriority() const {
  const Canvas* canvas = GetComponent<Canvas>();
  return canvas && IsOverlay(canvas->RootCanvasConst()) ? 0 : 1;
}

// Counts the enabled root canvases listed before this one's root, so the third of three enabled
// roots gets 2. Without a canvas the result is 0.
int GraphicRaycaster::RenderOrder() const {
  const Canvas* canvas = GetComponent<Canvas>();
  if (!canvas) return 0;
  const Canvas* root = &canvas->RootCanvasConst();
  int order = 0;
  for (Canvas* c : GetWorld().ObjectsOfType<Canvas>()) {
    if (c == root) return order;
    if (c->IsEnabled() && c->IsRootCanvas()) ++order;
  }
  return order;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->IsActiveAndEnabled()) return;
  // Must come before the ray and the plane tests below, which depend on the transforms.
  canvas->RootCanvas().UpdateRootTransform();
  Camera* camera = GetEventCamera();
  const Ray ray = RectTransformUtility::ScreenPointToRay(camera, data.position);
  const std::vector<Graphic*> graphics = canvas->GetComponentsInChildren<Graphic>();
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    const RectTransform* rt = g->GetRectTransform();
    if (!rt || !g->IsActiveAndEnabled() || !g->GetRaycastTarget() || g->GetCanvas() != canvas) continue;
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, data.position, camera, world)) continue;
    // The rectangle is kept in local space, so the world hit is converted before the containment
    // test.
    const Vector3 local = rt->InverseTransformPoint(world);
    if (!rt->GetRect().Contains({local.x, local.y})) continue;
    if (!g->Raycast(data.position, camera)) continue;
    RaycastResult hit;
    hit.gameObject = &g->GetGameObject();
    hit.module = this;
    hit.distance = camera ? glm::dot(world - ray.origin, ray.direction) : 0;
    // The index counts skipped graphics too, so depths may have gaps but still follow the list's
    // order.
    hit.depth = static_cast<int>(i);
    hit.worldPosition = world;
    hit.screenPosition = data.position;
    results.push_back(hit);
  }
}

}  // namespace engine
