/*
 * Changes to a graphic are collected as dirty flags and worked off once per frame. A setter raises
 * a flag and queues the graphic with CanvasUpdate, whose OnRender places the root canvases, checks
 * the rectangle size of the live graphics and then calls Rebuild on the queued ones. The size
 * check has to come before the queue is taken, because it can add graphics that must be rebuilt in
 * the same frame. The bookkeeping fields liveIndex_, queued_ and rectTransform_ sit in the graphic
 * but are written by CanvasUpdate.
 */
#include "engine/ui_toolkit/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/canvas_update.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Base<Behaviour>()
      .Requires<CanvasRenderer>()
      .Field("color", &Graphic::color_)
      .Field("material", &Graphic::material_)
      .Field("raycastTarget", &Graphic::raycastTarget_);
}

void Graphic::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

Material* Graphic::GetMaterial() const { return material_ ? material_.Get() : GetDefaultMaterial(); }

void Graphic::SetMaterial(Material* material) {
  // Compares the slot itself, so putting the default material into an empty slot still counts as a
  // change.
  if (material_.Get() == material) return;
  material_ = material;
  SetMaterialDirty();
}

Material* Graphic::GetDefaultMaterial() const { return &GetWorld().GetModule<CanvasUpdate>().DefaultMaterial(); }

Material* Graphic::GetMaterialForRendering() { return GetModifiedMaterial(GetMaterial()); }

Texture2D* Graphic::GetMainTexture() const { return &Texture2D::WhiteTexture(); }

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetTransform()); }

CanvasRenderer& Graphic::GetCanvasRenderer() const {
  auto* cr = GetComponent<CanvasRenderer>();
  if (!cr) throw MissingComponentException("'" + GetGameObject().Path() + "' has a graphic but no CanvasRenderer");
  return *cr;
}

RectTransform* Graphic::GetRectTransform() const { return GetGameObject().GetRectTransform(); }

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

// Every live graphic's layout is looked at each frame: a layout mark needs no
// place in the queue.
void Graphic::SetLayoutDirty() {
  if (phase_ == Phase::None) layoutDirty_ = true;
}

void Graphic::SetVerticesDirty() {
  if (phase_ != Phase::None) return;
  verticesDirty_ = true;
  Queue();
}

void Graphic::SetMaterialDirty() {
  // A mark made during the mesh phase is kept, and the same Rebuild handles it, since it tests
  // materialDirty_ after the mesh is done.
  if (phase_ == Phase::Material) return;
  materialDirty_ = true;
  Queue();
}

CanvasUpdate& Graphic::Updater() {
  if (!updater_) updater_ = &GetWorld().GetModule<CanvasUpdate>();
  return *updater_;
}

void Graphic::Queue() {
  if (!queued_) Updater().Queue(*this);
}

void Graphic::OnEnable() {
  Updater().AddGraphic(*this);
  SetAllDirty();
}

void Graphic::OnDisable() { Updater().RemoveGraphic(*this); }

bool Graphic::Raycast(const Vector2& screenPoint, Camera* eventCamera) {
  if (!IsActiveAndEnabled()) return false;
  bool ignoreParentGroups = false;
  for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
    // Copied: a hook may add components.
    std::vector<Component*> components;
    for (auto& c : t->GetGameObject().Components()) components.push_back(c.get());
    for (Component* c : components) {
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        // The walk goes from the object upwards, so the nearest groups speak first. Once an
        // enabled group ignores its parents, a group above it with blocksRaycasts off no longer
        // matters, but the hooks of graphics further up are still asked.
        if (!group->IsEnabled() || ignoreParentGroups) continue;
        if (!group->blocksRaycasts) return false;
        ignoreParentGroups = group->ignoreParentGroups;
      } else if (auto* graphic = dynamic_cast<Graphic*>(c)) {
        if (graphic->IsEnabled() && !graphic->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
      }
    }
  }
  return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  const Rect r = rt->GetRect();
  vh.AddQuad(r.min(), r.max(), ToColor32(color_), {0, 0}, {1, 1});
}

void Graphic::UpdateGeometry() {
  CanvasRenderer& cr = GetCanvasRenderer();
  VertexHelper vh(cr.TakeSpare());
  // Whatever happens, the helper's buffers (the old mesh's after a handover)
  // are the renderer's spare ones again.
  struct GiveBack {
    CanvasRenderer& cr;
    VertexHelper& vh;
    // Declared after `vh`, this object is destroyed before it, so the helper still exists when its
    // storage is taken.
    ~GiveBack() { cr.KeepSpare(vh.ReleaseStorage()); }
  } giveBack{cr, vh};
  const RectTransform* rt = GetRectTransform();
  const Rect r = rt ? rt->GetRect() : Rect{};
  // A rectangle of negative size skips the hook, and the empty mesh handed over below replaces the
  // old one. Zero width or height still reaches the hook.
  if (rt && r.width >= 0 && r.height >= 0) OnPopulateMesh(vh);
  // Stored for an empty mesh too; otherwise RebuildLayout would see a difference and mark the
  // graphic every frame.
  meshRectSize_ = r.size();
  cr.SetMesh(vh);
}

void Graphic::UpdateMaterial() {
  CanvasRenderer& cr = GetCanvasRenderer();
  cr.SetMaterialCount(1);
  cr.SetMaterial(GetMaterialForRendering(), 0);
  cr.SetTexture(GetMainTexture());
}

void Graphic::RebuildLayout(const Vector2& rectSize) {
  layoutDirty_ = false;
  // A mesh built for 100 x 40 in a rectangle now 120 x 40 is marked here and rebuilt in the same
  // OnRender.
  if (rectSize != meshRectSize_) SetVerticesDirty();
}

void Graphic::Rebuild() {
  // Resets the phase even when a rebuild throws. Left in a phase, the graphic would go on dropping
  // its own marks.
  struct PhaseReset {
    Phase& phase;
    ~PhaseReset() { phase = Phase::None; }
  } reset{phase_};
  if (verticesDirty_) {
    // Lowered before the work, so a rebuild that fails is not repeated until something marks the
    // graphic again.
    verticesDirty_ = false;
    phase_ = Phase::Mesh;
    UpdateGeometry();
  }
  if (materialDirty_) {
    materialDirty_ = false;
    phase_ = Phase::Material;
    UpdateMaterial();
  }
}

void CanvasUpdate::AddGraphic(Graphic& g) {
  if (g.liveIndex_ >= 0) return;
  g.rectTransform_ = g.GetRectTransform();
  g.liveIndex_ = static_cast<int>(graphics_.size());
  graphics_.push_back(&g);
}

void CanvasUpdate::RemoveGraphic(Graphic& g) {
  if (g.liveIndex_ < 0) return;
  Graphic* last = graphics_.back();
  // The last graphic fills the gap, so removal takes constant time but changes the list's order:
  // removing index 1 of four moves the graphic at 3 to 1.
  graphics_[static_cast<std::size_t>(g.liveIndex_)] = last;
  last->liveIndex_ = g.liveIndex_;
  graphics_.pop_back();
  // Must follow the write to `last`, which is this same graphic when it stood at the end.
  g.liveIndex_ = -1;
}

// Does not look for duplicates: Graphic::Queue tests queued_ first.
void CanvasUpdate::Queue(Graphic& g) {
  g.queued_ = true;
  queue_.emplace_back(&g);
}

void CanvasUpdate::OnRender() {
  // Roots are placed first because the rectangles measured below depend on them.
  for (Canvas* c : canvases_) c->UpdateRootTransform();
  // Siblings share their parent's rectangle, which is worked out once for
  // each run of them in the list (graphics join it in load order, so a
  // canvas's children mostly sit together).
  const Transform* lastParent = nullptr;
  Rect parentRect{};
  for (Graphic* g : graphics_) {
    const RectTransform* rt = g->rectTransform_;
    if (!rt) continue;
    if (const Transform* parent = rt->GetParent(); parent != lastParent || !parent) {
      lastParent = parent;
      const auto* parentRt = dynamic_cast<const RectTransform*>(parent);
      // A parent without a RectTransform counts as an empty rectangle.
      parentRect = parentRt ? parentRt->GetRect() : Rect{};
    }
    g->RebuildLayout(rt->GetRectIn(parentRect).size());
  }
  if (queue_.empty()) return;
  // After the swap, new marks land in queue_ and wait for the next frame, so the vector being
  // filtered and walked does not grow. Both vectors keep their room.
  rebuilding_.swap(queue_);
  // A queued graphic that is not live keeps its marks for when it is enabled
  // again (which marks it anew); one outside any canvas waits for one.
  std::erase_if(rebuilding_, [this](Ref<Graphic>& g) {
    if (!g) return true;
    // Lowered before the rebuild, so a later mark can queue the graphic again.
    g->queued_ = false;
    if (!g->IsActiveAndEnabled()) return true;
    if (g->GetCanvas()) return false;
    Queue(*g);
    return true;
  });
  if (rebuilding_.size() > 1)
    HierarchyOrder(world_).Sort(rebuilding_,
                                [](const Ref<Graphic>& g) -> const Transform& { return g->GetTransform(); });
  // Tested again because an earlier rebuild in this loop may have disabled or destroyed the
  // graphic.
  for (auto& g : rebuilding_)
    if (g && g->IsActiveAndEnabled()) world_.SafeCall([&] { g->Rebuild(); });
  rebuilding_.clear();
}

void CanvasUpdate::OnShutdown() {
  // With the index at -1, a later OnDisable returns early from RemoveGraphic instead of indexing
  // the emptied list.
  for (Graphic* g : graphics_) g->liveIndex_ = -1;
  graphics_.clear();
  canvases_.clear();
  queue_.clear();
  rebuilding_.clear();
}

Material& CanvasUpdate::DefaultMaterial() {
  // Created on first request and handed to the world as an asset; later calls return the same
  // material.
  if (!defaultMaterial_) {
    defaultMaterial_ = &world_.AddAsset(std::make_unique<Material>(Shader::Find("UI/Default")));
    defaultMaterial_->SetName("Default UI Material");
  }
  return *defaultMaterial_;
}

}  // namespace engine
