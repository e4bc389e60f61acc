#include "engine/ui_toolkit/vertex_helper.h"

#include <algorithm>
#include <string>

#include "engine/core/errors.h"

namespace engine {

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  if (i0 < 0 || i1 < 0 || i2 < 0) throw ArgumentException("triangle indices cannot be negative");
  indices_.push_back(static_cast<std::uint32_t>(i0));
  indices_.push_back(static_cast<std::uint32_t>(i1));
  indices_.push_back(static_cast<std::uint32_t>(i2));
}

void VertexHelper::AddQuad(const Vector2& posMin, const Vector2& posMax, Color32 color, const Vector2& uvMin,
                           const Vector2& uvMax) {
  const int k = currentVertCount();
  AddVert({posMin.x, posMin.y, 0}, color, Vector2(uvMin.x, uvMin.y));
  AddVert({posMin.x, posMax.y, 0}, color, Vector2(uvMin.x, uvMax.y));
  AddVert({posMax.x, posMax.y, 0}, color, Vector2(uvMax.x, uvMax.y));
  AddVert({posMax.x, posMin.y, 0}, color, Vector2(uvMax.x, uvMin.y));
  AddTriangle(k, k + 1, k + 2);
  AddTriangle(k + 2, k + 3, k);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  if (currentVertCount() >= kMaxVertices)
    throw ArgumentException("Mesh can not have more than " + std::to_string(kMaxVertices) + " vertices (this one has " +
                            std::to_string(currentVertCount()) + ")");
  if (!indices_.empty()) {
    const std::uint32_t highest = *std::max_element(indices_.begin(), indices_.end());
    if (highest >= vertices_.size())
      throw ArgumentException("a triangle names vertex " + std::to_string(highest) + " of a mesh of " +
                              std::to_string(vertices_.size()) + " vertices");
  }
  mesh.vertices = vertices_;
  mesh.indices = indices_;
}

}  // namespace engine
