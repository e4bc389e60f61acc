/*
 * Appends triangles and hands the finished mesh over, by copy or by swapping buffers. Triangles
 * may name vertices that are added later, so indices are not compared with the vertex count on
 * entry; the highest one is recorded, and both ways out run CheckMesh.
 */
#include "engine/ui_toolkit/vertex_helper.h"

#include <algorithm>
#include <string>

#include "engine/core/errors.h"

namespace engine {

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  // Tested before room is claimed, so a throw leaves the counts unchanged.
  if (i0 < 0 || i1 < 0 || i2 < 0) throw ArgumentException("triangle indices cannot be negative");
  std::uint32_t* out = NextIndices(3);
  out[0] = static_cast<std::uint32_t>(i0);
  out[1] = static_cast<std::uint32_t>(i1);
  out[2] = static_cast<std::uint32_t>(i2);
  highestIndex_ = std::max<std::int64_t>({highestIndex_, i0, i1, i2});
}

void VertexHelper::AddQuadTriangles(int first, std::int64_t quads) {
  if (quads <= 0) return;
  if (first < 0) throw ArgumentException("triangle indices cannot be negative");
  std::uint32_t* out = NextIndices(6 * static_cast<std::size_t>(quads));
  auto k = static_cast<std::uint32_t>(first);
  for (std::int64_t q = 0; q < quads; ++q, k += 4, out += 6) {
    out[0] = k;
    out[1] = k + 1;
    out[2] = k + 2;
    out[3] = k + 2;
    out[4] = k + 3;
    out[5] = k;
  }
  // The last quad's fourth vertex is the highest: first 8 with 2 quads uses vertices 8 to 15.
  highestIndex_ = std::max<std::int64_t>(highestIndex_, first + 4 * quads - 1);
}

void VertexHelper::AddQuad(const Vector2& posMin, const Vector2& posMax, Color32 color, const Vector2& uvMin,
                           const Vector2& uvMax) {
  // Read before the vertices are added, since adding them moves the count past the quad's first
  // vertex.
  const int k = currentVertCount();
  AddQuadVertices(posMin.x, posMax.x, posMin.y, posMax.y, uvMin.x, uvMax.x, uvMin.y, uvMax.y, color);
  AddQuadTriangles(k, 1);
}

void VertexHelper::CheckMesh() const {
  if (currentVertCount() >= kMaxVertices)
    throw ArgumentException("Mesh can not have more than " + std::to_string(kMaxVertices) + " vertices (this one has " +
                            std::to_string(currentVertCount()) + ")");
  // The cast keeps the comparison signed. Without triangles the highest index is -1, which passes
  // even for an empty mesh; with 3 vertices, index 3 is refused.
  if (highestIndex_ >= static_cast<std::int64_t>(vertexCount_))
    throw ArgumentException("a triangle names vertex " + std::to_string(highestIndex_) + " of a mesh of " +
                            std::to_string(vertexCount_) + " vertices");
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  CheckMesh();
  const auto v = Vertices();
  const auto i = Indices();
  mesh.vertices.assign(v.begin(), v.end());
  mesh.indices.assign(i.begin(), i.end());
}

void VertexHelper::SwapInto(UIMesh& mesh) {
  // Has to come before any resize or swap, so that a refused mesh leaves both sides untouched.
  CheckMesh();
  // Shrinking to the count writes nothing and keeps the capacity.
  vertices_.resize(vertexCount_);
  indices_.resize(indexCount_);
  mesh.vertices.swap(vertices_);
  mesh.indices.swap(indices_);
  // The old mesh's buffers become room, their contents overwritten as built.
  Clear();
}

}  // namespace engine
