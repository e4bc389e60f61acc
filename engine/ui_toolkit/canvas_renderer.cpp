/*
 * Holds a graphic's mesh and material slots, and labels the mesh with an id and a revision for
 * drawing.
 */
#include "engine/ui_toolkit/canvas_renderer.h"

#include <string>

namespace engine {

void CanvasRenderer::SetMaterialCount(int count) {
  if (count < 0) throw ArgumentException("a material count cannot be negative");
  // Growing adds unset slots, for which GetMaterial returns nullptr; shrinking drops the last
  // ones.
  materials_.resize(static_cast<std::size_t>(count));
}

void CanvasRenderer::SetMaterial(Material* material, int index) {
  if (index < 0 || index >= GetMaterialCount())
    throw IndexOutOfRangeException("material index " + std::to_string(index) + " is outside the material count " +
                                   std::to_string(GetMaterialCount()) + " (set the count first)");
  materials_[static_cast<std::size_t>(index)] = material;
}

Material* CanvasRenderer::GetMaterial(int index) const {
  if (index < 0 || index >= GetMaterialCount()) return nullptr;
  return materials_[static_cast<std::size_t>(index)].Get();
}

void CanvasRenderer::Clear() {
  mesh_ = {};
  // Emptying counts as a new mesh, so the revision must change here too.
  ++meshRevision_;
  materials_.clear();
}

DrawMesh CanvasRenderer::GetDrawMesh() {
  // Zero means no id yet; the first call takes one and later calls reuse it.
  if (drawId_ == 0) drawId_ = DrawMesh::NewId();
  DrawMesh m;
  m.id = drawId_;
  m.revision = meshRevision_;
  m.format = MeshFormat::Ui;
  m.vertices = mesh_.vertices;
  m.indices = mesh_.indices;
  return m;
}

}  // namespace engine
