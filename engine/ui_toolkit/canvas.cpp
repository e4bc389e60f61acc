/*
 * Finds, orders and places canvases, and combines canvas groups. HierarchyOrder describes a
 * transform by its scene's index and the sibling indices down to it, so comparing these paths
 * gives depth-first order. Enabled canvases sit in CanvasUpdate's list; RootCanvases filters it at
 * each call, because being a root depends on the current parents.
 */
#include "engine/ui_toolkit/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/canvas_update.h"

namespace engine {

HierarchyOrder::HierarchyOrder(World& world) : world_(world) {}

int HierarchyOrder::IndexOf(const Transform& t) {
  auto it = index_.find(&t);
  if (it != index_.end()) return it->second;
  // Numbers all of t's siblings at once: the next of them costs a look-up.
  auto number = [this](const auto& siblings) {
    int i = 0;
    for (const Transform* sibling : siblings) index_.emplace(sibling, i++);
  };
  if (const Transform* parent = t.GetParent())
    number(parent->Children());
  else
    number(t.GetGameObject().GetScene().Roots());
  it = index_.find(&t);
  // A transform not found among its siblings gets the largest index and sorts last.
  return it == index_.end() ? std::numeric_limits<int>::max() : it->second;
}

// Stores a length followed by the path. The third child of the second root in the first loaded
// scene gives 3, 0, 1, 2. Returns an offset and not a pointer, because later appends can
// reallocate paths_.
std::size_t HierarchyOrder::AppendPath(const Transform& t) {
  const std::size_t start = paths_.size();
  paths_.push_back(0);
  for (const Transform* p = &t; p; p = p->GetParent()) paths_.push_back(IndexOf(*p));
  const Scene* scene = &t.GetGameObject().GetScene();
  if (scenes_.empty()) scenes_ = world_.LoadedScenes();
  const auto s = std::find(scenes_.begin(), scenes_.end(), scene);
  paths_.push_back(s == scenes_.end() ? std::numeric_limits<int>::max() : static_cast<int>(s - scenes_.begin()));
  // Collected leaf first; the comparison wants the scene first.
  std::reverse(paths_.begin() + static_cast<std::ptrdiff_t>(start) + 1, paths_.end());
  paths_[start] = static_cast<int>(paths_.size() - start - 1);
  return start;
}

// A parent's path is a prefix of its child's, so the parent sorts first: {0, 1} comes before {0,
// 1, 2}.
bool HierarchyOrder::PathLess(std::size_t a, std::size_t b) const {
  const int* pa = paths_.data() + a;
  const int* pb = paths_.data() + b;
  return std::lexicographical_compare(pa + 1, pa + 1 + pa[0], pb + 1, pb + 1 + pb[0]);
}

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
    for (Canvas* c : p->GetGameObject().ComponentsOf<Canvas>())
      if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

bool Canvas::IsRootCanvas() const {
  const Transform* parent = GetTransform().GetParent();
  // The search starts at the parent, since from its own transform an enabled canvas would find
  // itself.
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

CanvasUpdate& Canvas::Updater() {
  if (!updater_) updater_ = &GetWorld().GetModule<CanvasUpdate>();
  return *updater_;
}

void Canvas::OnDisable() { Updater().RemoveCanvas(*this); }

void CanvasUpdate::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void CanvasUpdate::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> CanvasUpdate::RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->IsRootCanvas()) roots.push_back(c);
  // The temporary's cached sibling numbers last for this one sort, so later hierarchy changes
  // cannot make them stale.
  HierarchyOrder(world_).Sort(roots, [](Canvas* c) -> const Transform& { return c->GetTransform(); });
  return roots;
}

void Canvas::OnEnable() {
  // Registration comes before the rect check, so a canvas without a rect transform is still
  // listed; UpdateRootTransform returns early for it.
  Updater().AddCanvas(*this);
  if (!GetGameObject().GetRectTransform()) {
    Debug::LogError("Canvas on '" + GetGameObject().Path() +
                    "' needs a rect transform: give its object a \"rect\" in the scene data");
    return;
  }
  UpdateRootTransform();
}

// For a 1920x1080 screen and scaleFactor 2 the rectangle is 960x540. As an overlay its scale is 2,
// and a centred pivot puts its position at (960, 540).
void Canvas::UpdateRootTransform() {
  RectTransform* rt = GetGameObject().GetRectTransform();
  if (!rt || !IsRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  const AppSettings& s = GetWorld().Settings();
  const Vector2 screen(static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight));
  // A zero or negative factor counts as 1, which keeps the division below valid.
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
  // The height the camera sees: for a perspective camera it grows with distance, so a 60 degree
  // view at planeDistance 100 is about 115.5 units high. Dividing by the rectangle's height gives
  // world units per canvas unit.
  const float viewHeight = cam->orthographic ? 2 * cam->orthographicSize
                                             : 2 * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float unit = viewHeight / size.y;
  rt->SetRotation(ct.GetRotation());
  rt->SetLocalScale(Vector3(unit));
  const Vector3 centre = ct.GetPosition() + ct.Forward() * planeDistance;
  // The position is the pivot's, so a pivot off the middle is shifted from the view's centre along
  // the camera's axes. With pivot (0, 0), size 960x540 and unit 0.01 the shift is (-4.8, -2.7).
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
    for (CanvasGroup* g : t->GetGameObject().ComponentsOf<CanvasGroup>()) {
      if (!g->IsEnabled()) continue;
      if (!fn(*g)) return;
      last = last || g->ignoreParentGroups;
    }
    // Tested after the component loop, so the other enabled groups on the same object still count.
    if (last) return;
  }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool allowed = true;
  // The assignment's value is also the result: the first non-interactable group ends the walk.
  ForEachGroup(go, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

float CanvasGroup::CombinedAlpha(const GameObject& go) {
  float alpha = 1;
  // The comma expression returns true whatever the alpha, so the walk goes on and nested groups of
  // 0.5 and 0.5 give 0.25.
  ForEachGroup(go, [&](const CanvasGroup& g) { return (alpha *= g.alpha), true; });
  return alpha;
}

}  // namespace engine
