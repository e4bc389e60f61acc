#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// A triangle mesh with one normal per vertex. Triangles wind clockwise seen
// from the side their normals point to, so in the engine's left-handed space
// cross(b - a, c - a) points out of the surface.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<std::uint32_t> indices;
};

// The built-in mesh of that type, made once per program (sizes as
// PrimitiveType gives them).
const MeshData& GetPrimitiveMesh(PrimitiveType type);
// The same mesh as a backend draws it: one id per type, never revised.
const DrawMesh& PrimitiveDrawMesh(PrimitiveType type);

}  // namespace engine
