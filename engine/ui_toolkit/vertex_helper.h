#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct UIVertex {
  Vector3 position{0, 0, 0};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0{0, 0, 0, 0};
};

// The mesh of one UI graphic: positions in the graphic's own local space,
// triangles as vertex indices, clockwise with x right and y up.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Builds a graphic's mesh: vertices, then triangles by absolute vertex index.
class VertexHelper {
 public:
  // FillMesh refuses a mesh of this many vertices or more.
  static constexpr int kMaxVertices = 65000;

  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    vertices_.push_back({position, color, uv0});
  }
  void AddVert(const Vector3& position, Color32 color, const Vector2& uv0) {
    AddVert(position, color, Vector4(uv0, 0, 0));
  }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int i0, int i1, int i2);
  // Four corners (lower-left, upper-left, upper-right, lower-right) and their
  // two triangles.
  void AddQuad(const Vector2& posMin, const Vector2& posMax, Color32 color, const Vector2& uvMin, const Vector2& uvMax);

  const std::vector<UIVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

  // Copies the built mesh into `mesh`. Throws ArgumentException, leaving
  // `mesh` as it was, for kMaxVertices vertices or more, or for a triangle
  // that names a vertex that was never added.
  void FillMesh(UIMesh& mesh) const;

 private:
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace engine
