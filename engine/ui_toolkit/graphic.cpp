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

void Graphic::SetLayoutDirty() {
  if (phase_ == Phase::None) layoutDirty_ = true;
}

void Graphic::SetVerticesDirty() {
  if (phase_ == Phase::None) verticesDirty_ = true;
}

void Graphic::SetMaterialDirty() {
  if (phase_ != Phase::Material) materialDirty_ = true;
}

void Graphic::OnEnable() { SetAllDirty(); }

bool Graphic::Raycast(const Vector2& screenPoint, Camera* eventCamera) {
  if (!IsActiveAndEnabled()) return false;
  bool ignoreParentGroups = false;
  for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
    // Copied: a hook may add components.
    std::vector<Component*> components;
    for (auto& c : t->GetGameObject().Components()) components.push_back(c.get());
    for (Component* c : components) {
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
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
  VertexHelper vh;
  const RectTransform* rt = GetRectTransform();
  const Rect r = rt ? rt->GetRect() : Rect{};
  if (rt && r.width >= 0 && r.height >= 0) OnPopulateMesh(vh);
  meshRectSize_ = r.size();
  UIMesh mesh;
  vh.FillMesh(mesh);
  GetCanvasRenderer().SetMesh(mesh);
}

void Graphic::UpdateMaterial() {
  CanvasRenderer& cr = GetCanvasRenderer();
  cr.SetMaterialCount(1);
  cr.SetMaterial(GetMaterialForRendering(), 0);
  cr.SetTexture(GetMainTexture());
}

void Graphic::RebuildLayout() {
  layoutDirty_ = false;
  const RectTransform* rt = GetRectTransform();
  if (rt && rt->GetRect().size() != meshRectSize_) verticesDirty_ = true;
}

void Graphic::Rebuild() {
  struct PhaseReset {
    Phase& phase;
    ~PhaseReset() { phase = Phase::None; }
  } reset{phase_};
  if (verticesDirty_) {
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

void CanvasUpdate::OnRender() {
  for (Canvas* c : world_.FindObjectsOfType<Canvas>())
    if (c->IsEnabled()) c->UpdateRootTransform();
  std::vector<Ref<Graphic>> graphics;
  for (Graphic* g : world_.FindObjectsOfType<Graphic>())
    if (g->IsEnabled() && g->GetCanvas()) graphics.emplace_back(g);
  for (auto& g : graphics)
    if (g) g->RebuildLayout();
  for (auto& g : graphics)
    if (g && g->IsActiveAndEnabled()) world_.SafeCall([&] { g->Rebuild(); });
}

Material& CanvasUpdate::DefaultMaterial() {
  if (!defaultMaterial_) {
    defaultMaterial_ = &world_.AddAsset(std::make_unique<Material>(Shader::Find("UI/Default")));
    defaultMaterial_->SetName("Default UI Material");
  }
  return *defaultMaterial_;
}

}  // namespace engine
