#include "engine/ui_toolkit/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui_toolkit/canvas_group.h"

namespace engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Base<Behaviour>()
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
      .Field("planeDistance", &Canvas::planeDistance);
}

Canvas* Canvas::Of(const Transform& t) {
  for (const Transform* p = &t; p; p = p->GetParent())
    for (Canvas* c : p->GetGameObject().GetComponents<Canvas>())
      if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

bool Canvas::IsRootCanvas() const {
  const Transform* parent = GetTransform().GetParent();
  return !parent || !Of(*parent);
}

const Canvas& Canvas::RootCanvasConst() const {
  const Canvas* root = this;
  while (const Transform* parent = root->GetTransform().GetParent()) {
    Canvas* up = Of(*parent);
    if (!up) break;
    root = up;
  }
  return *root;
}

void Canvas::OnEnable() {
  if (!GetGameObject().GetRectTransform()) {
    Debug::LogError("Canvas on '" + GetGameObject().Path() +
                    "' needs a rect transform: give its object a \"rect\" in the scene data");
    return;
  }
  UpdateRootTransform();
}

void Canvas::UpdateRootTransform() {
  RectTransform* rt = GetGameObject().GetRectTransform();
  if (!rt || !IsRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  const AppSettings& s = GetWorld().Settings();
  const Vector2 screen(static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight));
  const float factor = scaleFactor > 0 ? scaleFactor : 1;
  const Vector2 size = screen / factor;
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = size;
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
  if (!cam) {
    rt->SetRotation(IdentityRotation());
    rt->SetLocalScale(Vector3(factor));
    // The rectangle's lower-left corner at the screen's.
    rt->SetPosition(Vector3(rt->pivot * screen, 0));
    return;
  }
  const Transform& ct = cam->GetTransform();
  const float viewHeight = cam->orthographic ? 2 * cam->orthographicSize
                                             : 2 * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float unit = viewHeight / size.y;
  rt->SetRotation(ct.GetRotation());
  rt->SetLocalScale(Vector3(unit));
  const Vector3 centre = ct.GetPosition() + ct.Forward() * planeDistance;
  rt->SetPosition(centre + ct.GetRotation() * Vector3((rt->pivot - Vector2(0.5f)) * size * unit, 0));
}

namespace {
// Calls `fn` with each enabled group on the object and above it, nearest
// first, up to the first one that ignores its parents' groups; stops early
// when `fn` returns false.
template <class F>
void ForEachGroup(const GameObject& go, F&& fn) {
  for (const Transform* t = &go.GetTransform(); t; t = t->GetParent()) {
    bool last = false;
    for (CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) {
      if (!g->IsEnabled()) continue;
      if (!fn(*g)) return;
      last = last || g->ignoreParentGroups;
    }
    if (last) return;
  }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool allowed = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

float CanvasGroup::CombinedAlpha(const GameObject& go) {
  float alpha = 1;
  ForEachGroup(go, [&](const CanvasGroup& g) { return (alpha *= g.alpha), true; });
  return alpha;
}

}  // namespace engine
