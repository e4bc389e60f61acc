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
// apply without rebuilding.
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
  // Takes the helper's built mesh without copying it; the helper keeps this
  // renderer's old storage for its next build. Throws as
  // VertexHelper::FillMesh does, keeping the previous mesh.
  void SetMesh(VertexHelper& built) {
    built.SwapInto(mesh_);
    ++meshRevision_;
  }
  const UIMesh& GetMesh() const { return mesh_; }
  // Buffers to build the next mesh in: those of the mesh before the current
  // one, so that a graphic rebuilt again and again allocates nothing once
  // both have grown to its size. Give them back with KeepSpare.
  UIMesh TakeSpare() { return std::move(spare_); }
  void KeepSpare(UIMesh&& storage) { spare_ = std::move(storage); }
  // Empties the mesh and drops the materials.
  void Clear();

  // Applied when drawn (pressed and disabled looks, a toggle's mark): a new
  // tint changes no vertex.
  Color GetColor() const { return tint_; }
  void SetColor(const Color& tint) { tint_ = tint; }
  float GetAlpha() const { return tint_.a; }
  void SetAlpha(float alpha) { tint_.a = alpha; }

  // The mesh as a backend draws it: the renderer's own vertices, under one
  // id for the renderer's life and a revision that changes with each new
  // mesh only, so the backend uploads it again only after a rebuild.
  DrawMesh GetDrawMesh();

 private:
  std::vector<Ref<Material>> materials_;
  Ref<Texture2D> texture_;
  UIMesh mesh_;
  UIMesh spare_;
  std::uint64_t meshRevision_ = 0;
  std::uint64_t drawId_ = 0;
  Color tint_{1, 1, 1, 1};
};

}  // namespace engine
