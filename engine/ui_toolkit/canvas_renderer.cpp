#include "engine/ui_toolkit/canvas_renderer.h"

#include <string>

namespace engine {

void CanvasRenderer::SetMaterialCount(int count) {
  if (count < 0) throw ArgumentException("a material count cannot be negative");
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
  ++meshRevision_;
  materials_.clear();
}

const DrawMesh& CanvasRenderer::TintedMesh(const Color& tint) {
  if (drawMesh_.id == 0) drawMesh_.id = DrawMesh::NewId();
  if (drawMesh_.revision != 0 && drawnMeshRevision_ == meshRevision_ && drawnTint_ == tint) return drawMesh_;
  drawVertices_.clear();
  drawVertices_.reserve(mesh_.vertices.size());
  for (const UIVertex& v : mesh_.vertices) {
    const Color c = Color(v.color.r, v.color.g, v.color.b, v.color.a) / 255.0f * tint;
    drawVertices_.push_back({v.position, ToColor32(c), v.uv0});
  }
  drawMesh_.format = MeshFormat::Ui;
  drawMesh_.vertices = drawVertices_;
  drawMesh_.indices = mesh_.indices;
  ++drawMesh_.revision;
  drawnMeshRevision_ = meshRevision_;
  drawnTint_ = tint;
  return drawMesh_;
}

}  // namespace engine
