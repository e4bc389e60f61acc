#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui_toolkit/vertex_helper.h"

namespace engine {

// What the backend draws for one UI graphic: its mesh, materials and
// texture as the graphic's last rebuild left them, and a tint that controls
// apply without rebuilding (pressed and disabled looks, a toggle's mark).
class CanvasRenderer : public Component {
 public:
  int GetMaterialCount() const { return static_cast<int>(materials_.size()); }
  void SetMaterialCount(int count);
  // Throws IndexOutOfRangeException outside 0..materialCount-1.
  void SetMaterial(Material* material, int index);
  // nullptr when unset or outside the count.
  Material* GetMaterial(int index = 0) const;

  // Kept until the next call.
  void SetTexture(Texture2D* texture) { texture_ = texture; }
  Texture2D* GetTexture() const { return texture_.Get(); }

  void SetMesh(const UIMesh& mesh) {
    mesh_ = mesh;
    ++meshRevision_;
  }
  const UIMesh& GetMesh() const { return mesh_; }
  // Empties the mesh and drops the materials.
  void Clear();

  Color GetColor() const { return tint_; }
  void SetColor(const Color& tint) { tint_ = tint; }
  float GetAlpha() const { return tint_.a; }
  void SetAlpha(float alpha) { tint_.a = alpha; }

  // The mesh as a backend draws it: the vertex colours times `tint`. Made
  // again only when the mesh or the tint changed since the last call, so an
  // unchanged graphic keeps its revision and is not uploaded again.
  const DrawMesh& TintedMesh(const Color& tint);

 private:
  std::vector<Ref<Material>> materials_;
  Ref<Texture2D> texture_;
  UIMesh mesh_;
  std::uint64_t meshRevision_ = 0;
  Color tint_{1, 1, 1, 1};

  std::vector<UiDrawVertex> drawVertices_;
  DrawMesh drawMesh_;
  std::uint64_t drawnMeshRevision_ = 0;
  Color drawnTint_{0, 0, 0, 0};
};

}  // namespace engine
