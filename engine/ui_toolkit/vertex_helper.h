#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

// A UI vertex is what the backend draws: the same bytes, so a built mesh is
// handed to the draw list without a copy.
using UIVertex = UiDrawVertex;

// The mesh of one UI graphic: positions in the graphic's own local space,
// triangles as vertex indices, clockwise with x right and y up.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Builds a graphic's mesh: vertices, then triangles by absolute vertex index.
//
// The helper writes into buffers that it keeps at their largest size, with a
// count of what is built: Clear only resets the count, so a helper used
// again overwrites in place and neither allocates nor fills memory once it
// has held a mesh of that size.
class VertexHelper {
 public:
  // FillMesh refuses a mesh of this many vertices or more.
  static constexpr int kMaxVertices = 65000;

  VertexHelper() = default;
  // Builds into `storage`'s buffers, whatever they hold, reusing their room.
  explicit VertexHelper(UIMesh&& storage)
      : vertices_(std::move(storage.vertices)), indices_(std::move(storage.indices)) {}
  // The buffers, for another helper to build in; this one is left empty.
  UIMesh ReleaseStorage() {
    Clear();
    return UIMesh{std::move(vertices_), std::move(indices_)};
  }

  void Clear() {
    vertexCount_ = indexCount_ = 0;
    highestIndex_ = -1;
  }
  int currentVertCount() const { return static_cast<int>(vertexCount_); }
  int currentIndexCount() const { return static_cast<int>(indexCount_); }
  // Room for this many more vertices and triangles without growing.
  void Reserve(std::size_t vertices, std::size_t triangles) {
    Room(vertices_, vertexCount_ + vertices);
    Room(indices_, indexCount_ + 3 * triangles);
  }

  void AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    UIVertex* v = NextVertices(1);
    v->position = position;
    v->color = color;
    v->uv0 = uv0;
  }
  void AddVert(const Vector3& position, Color32 color, const Vector2& uv0) {
    AddVert(position, color, Vector4(uv0, 0, 0));
  }
  void AddVert(const UIVertex& v) { AddVert(v.position, v.color, v.uv0); }
  // The four vertices of a quad over x from xa to xb and y from ya to yb, at
  // z 0, in the order (xa, ya), (xa, yb), (xb, yb), (xb, ya), with texture
  // coordinates (u, v, 0, 0) running from (ua, va) to (ub, vb) the same way.
  void AddQuadVertices(float xa, float xb, float ya, float yb, float ua, float ub, float va, float vb, Color32 color) {
    UIVertex* v = NextVertices(4);
    v[0].position = {xa, ya, 0};
    v[1].position = {xa, yb, 0};
    v[2].position = {xb, yb, 0};
    v[3].position = {xb, ya, 0};
    v[0].uv0 = {ua, va, 0, 0};
    v[1].uv0 = {ua, vb, 0, 0};
    v[2].uv0 = {ub, vb, 0, 0};
    v[3].uv0 = {ub, va, 0, 0};
    v[0].color = v[1].color = v[2].color = v[3].color = color;
  }
  void AddTriangle(int i0, int i1, int i2);
  // Two clockwise triangles, (k, k+1, k+2) and (k+2, k+3, k), for each of
  // `quads` quads whose four vertices start at `first` + 4 × quad.
  void AddQuadTriangles(int first, std::int64_t quads);
  // Four corners (lower-left, upper-left, upper-right, lower-right) and their
  // two triangles.
  void AddQuad(const Vector2& posMin, const Vector2& posMax, Color32 color, const Vector2& uvMin, const Vector2& uvMax);

  std::span<const UIVertex> Vertices() const { return {vertices_.data(), vertexCount_}; }
  std::span<const std::uint32_t> Indices() const { return {indices_.data(), indexCount_}; }

  // Copies the built mesh into `mesh`. Throws ArgumentException, leaving
  // `mesh` as it was, for kMaxVertices vertices or more, or for a triangle
  // that names a vertex that was never added.
  void FillMesh(UIMesh& mesh) const;
  // FillMesh without the copy: the built mesh goes to `mesh` and the helper
  // keeps `mesh`'s old buffers for the next build. Throws as FillMesh does,
  // leaving both as they were.
  void SwapInto(UIMesh& mesh);

 private:
  // Grows `buffer` to at least `size` elements, by doubling.
  template <class T>
  static void Room(std::vector<T>& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(std::max(size, 2 * buffer.size()));
  }
  // Room for `n` more vertices, counted as built: the caller writes them
  // through the pointer (not through the vector, whose end the compiler would
  // read again after every colour byte, since bytes may alias anything).
  UIVertex* NextVertices(std::size_t n) {
    const std::size_t at = vertexCount_;
    Room(vertices_, at + n);
    vertexCount_ = at + n;
    return vertices_.data() + at;
  }
  std::uint32_t* NextIndices(std::size_t n) {
    const std::size_t at = indexCount_;
    Room(indices_, at + n);
    indexCount_ = at + n;
    return indices_.data() + at;
  }
  void CheckMesh() const;

  // Built elements first; the rest is room.
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::size_t vertexCount_ = 0, indexCount_ = 0;
  // The largest index any triangle names, so the check costs nothing per index.
  std::int64_t highestIndex_ = -1;
};

}  // namespace engine
