/*
 * Checks each primitive mesh in the table at the bottom by its geometry alone. One parameterised
 * test fetches the mesh for a type, measures its bounding box against the expected half sizes,
 * then walks the index list three at a time. Each triangle must have some area, be wound the way
 * its vertex normals point, and face away from the solid's centre, or backwards in the case of the
 * flat quad.
 */
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {

struct PrimitiveCase {
  PrimitiveType type;
  Vector3 extent;  // half size along each axis
  // True when the surface encloses the origin, so that outward can be judged from there. The quad
  // lies in a plane through the origin, where that test would give zero, so it is compared with
  // the forward axis.
  bool closed;
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << EnumName(c.type); }

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, HasItsSizeAndFacesOutward) {
  const PrimitiveCase& c = GetParam();
  const MeshData& m = GetPrimitiveMesh(c.type);
  ASSERT_EQ(m.positions.size(), m.normals.size());
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);

  // Both corners start at the opposite extreme, so the first vertex replaces them whatever its
  // sign.
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vector3& p : m.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(hi[axis], c.extent[axis], 1e-5) << "axis " << axis;
    EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-5) << "axis " << axis;
  }

  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const std::uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
    // Ends the test before a bad index can read past the vertex arrays below.
    ASSERT_LT(std::max({ia, ib, ic}), m.positions.size());
    const Vector3 a = m.positions[ia], b = m.positions[ib], cc = m.positions[ic];
    // The direction follows from the order a, b, c, and the length is twice the triangle's area,
    // so a near-zero length means collapsed corners.
    const Vector3 face = glm::cross(b - a, cc - a);
    ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << i / 3;
    // The winding the backend culls by agrees with the lighting normals...
    for (std::uint32_t v : {ia, ib, ic}) EXPECT_GT(glm::dot(face, m.normals[v]), 0) << "triangle " << i / 3;
    // ...and both point away from the inside.
    if (c.closed)
      EXPECT_GT(glm::dot(face, (a + b + cc) / 3.0f), 0) << "triangle " << i / 3;
    else
      EXPECT_LT(glm::dot(glm::normalize(face), vec3::forward), -0.999f);
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, true},
                                           PrimitiveCase{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
                                           PrimitiveCase{PrimitiveType::Capsule, {0.5f, 1, 0.5f}, true},
                                           PrimitiveCase{PrimitiveType::Cylinder, {0.5f, 1, 0.5f}, true},
                                           PrimitiveCase{PrimitiveType::Quad, {0.5f, 0.5f, 0}, false}),
                         [](const auto& info) {
                           // Looks the name up by the enumerator's numeric value, so Values() has
                           // to list the types in declaration order, starting at zero.
                           return std::string(
                               EnumTraits<PrimitiveType>::Values()[static_cast<int>(info.param.type)].second);
                         });

}  // namespace
