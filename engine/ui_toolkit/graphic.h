#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui_toolkit/canvas_renderer.h"
#include "engine/ui_toolkit/vertex_helper.h"

namespace engine {

class Canvas;
class CanvasUpdate;
class RectTransform;

// Something drawn on a canvas: a mesh built on demand into the object's
// canvas renderer, with a material and a texture.
//
// Changes mark the graphic dirty and queue it; the UI rebuilds the queued
// graphics once per frame, at the render step and before drawing: first the
// layout of every live graphic (a graphic whose rectangle changed size needs
// a new mesh), then, graphic by graphic in hierarchy order, the mesh and
// after it the material of the queued ones only.
// Each mark gives one rebuild. A mark made while the graphic is inside that
// same rebuild, for work the rebuild has already begun (storing a material
// from the material refresh), is dropped rather than repeated next frame.
class Graphic : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Graphic>& t);

  Color GetColor() const { return color_; }
  // Marks the mesh dirty: the colour is in the vertices.
  void SetColor(const Color& color);

  // The material slot, or the default UI material when it is empty.
  Material* GetMaterial() const;
  // The material slot itself: nullptr until something fills it.
  Material* GetMaterialSlot() const { return material_.Get(); }
  void SetMaterial(Material* material);
  // The current world's material with the "UI/Default" shader.
  virtual Material* GetDefaultMaterial() const;
  // What the renderer receives: GetModifiedMaterial(GetMaterial()).
  Material* GetMaterialForRendering();
  // The hook for graphics that draw with a variant of their material.
  virtual Material* GetModifiedMaterial(Material* baseMaterial) { return baseMaterial; }
  // The texture the renderer receives: the white texture unless a subclass
  // has one.
  virtual Texture2D* GetMainTexture() const;

  bool GetRaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }

  // The nearest enabled canvas at or above this object, or nullptr.
  Canvas* GetCanvas() const;
  // Added with the graphic.
  CanvasRenderer& GetCanvasRenderer() const;
  RectTransform* GetRectTransform() const;

  virtual void SetAllDirty();
  virtual void SetLayoutDirty();
  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();

  // The raycast-filter hook: whether a screen point (pixels from the bottom
  // left) that lies in this graphic's rectangle really hits it. A false
  // answer lets the event go on to whatever lies beneath. The event camera
  // is nullptr for overlay canvases.
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) { return true; }
  // Whether a point in the rectangle hits: this graphic active and enabled,
  // and every filter on its object and above it agreeing (the enabled
  // graphics' hooks, and canvas groups' blocksRaycasts up to one that
  // ignores its parents).
  bool Raycast(const Vector2& screenPoint, Camera* eventCamera);

  // Subclasses that override these call them: they enter and leave the UI's
  // list of live graphics.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Fills the mesh builder, which is handed over empty. The default is one
  // quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Builds the mesh into the canvas renderer through OnPopulateMesh, in the
  // renderer's spare buffers, and hands it over without a copy.
  virtual void UpdateGeometry();
  // Hands the renderer one material (GetMaterialForRendering) and the main
  // texture.
  virtual void UpdateMaterial();

 private:
  friend class CanvasUpdate;
  enum class Phase { None, Mesh, Material };
  // Runs the pending mesh and material rebuilds.
  void Rebuild();
  // The layout step: a rectangle of a new size needs a new mesh.
  void RebuildLayout(const Vector2& rectSize);
  CanvasUpdate& Updater();
  // Puts the graphic in the rebuild queue unless it is there.
  void Queue();

  Color color_{1, 1, 1, 1};
  Ref<Material> material_;
  bool raycastTarget_ = true;

  bool layoutDirty_ = false;
  bool verticesDirty_ = false;
  bool materialDirty_ = false;
  Phase phase_ = Phase::None;
  // The rectangle size the current mesh was built for.
  Vector2 meshRectSize_{-1, -1};
  CanvasUpdate* updater_ = nullptr;
  // Place in the UI's list of live graphics, -1 outside it.
  int liveIndex_ = -1;
  // The object's rect transform (nullptr without one), kept while listed.
  const RectTransform* rectTransform_ = nullptr;
  bool queued_ = false;
};

}  // namespace engine
