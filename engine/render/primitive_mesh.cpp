#include "engine/render/primitive_mesh.h"

#include <cmath>
#include <map>
#include <numbers>

namespace engine {

namespace {

constexpr int kSlices = 32;

std::uint32_t AddVertex(MeshData& m, const Vector3& p, const Vector3& n) {
  m.positions.push_back(p);
  m.normals.push_back(glm::normalize(n));
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// One point of a profile turned about the Y axis: its distance from the axis,
// its height, and its normal in the (radial, up) plane.
struct ProfilePoint {
  float radius, y, normalRadial, normalUp;
};

// A surface of revolution through the profile points, from bottom to top. A
// point of radius 0 is a pole: it is met by a fan instead of a strip.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile) {
  std::vector<std::vector<std::uint32_t>> rings;
  for (const ProfilePoint& p : profile) {
    std::vector<std::uint32_t> ring;
    const int count = p.radius == 0 ? 1 : kSlices;
    for (int s = 0; s < count; ++s) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSlices;
      const float c = std::cos(angle), sn = std::sin(angle);
      ring.push_back(
          AddVertex(m, {p.radius * c, p.y, p.radius * sn}, {p.normalRadial * c, p.normalUp, p.normalRadial * sn}));
    }
    rings.push_back(std::move(ring));
  }
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    const auto& lower = rings[r];
    const auto& upper = rings[r + 1];
    for (int s = 0; s < kSlices; ++s) {
      const int t = (s + 1) % kSlices;
      if (lower.size() == 1) {
        AddTriangle(m, lower[0], upper[s], upper[t]);
      } else if (upper.size() == 1) {
        AddTriangle(m, lower[s], upper[0], lower[t]);
      } else {
        AddTriangle(m, lower[s], upper[s], upper[t]);
        AddTriangle(m, lower[s], upper[t], lower[t]);
      }
    }
  }
}

// Profile points of a half circle of `radius` centred at height `centreY`,
// from the bottom pole (top == false) or from the equator to the top pole.
void AddArc(std::vector<ProfilePoint>& profile, float radius, float centreY, bool top) {
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    // The angle from the equator: -90 (bottom pole) to 0, or 0 to 90 (top pole).
    const float angle = (top ? t : t - 1) * std::numbers::pi_v<float> / 2;
    const float c = i == (top ? kSteps : 0) ? 0 : std::cos(angle), s = std::sin(angle);
    profile.push_back({radius * c, centreY + radius * s, c, s});
  }
}

MeshData MakeCube() {
  MeshData m;
  // Each face: its normal and two axes along it with cross(u, v) = -normal,
  // so corners taken (-,-), (-,+), (+,+), (+,-) wind clockwise from outside.
  const Vector3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
                               {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                               {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}};
  for (const auto& f : faces) {
    const Vector3 n = f[0], u = f[1], v = f[2];
    const Vector3 centre = n * 0.5f;
    const std::uint32_t a = AddVertex(m, centre - u * 0.5f - v * 0.5f, n);
    const std::uint32_t b = AddVertex(m, centre - u * 0.5f + v * 0.5f, n);
    const std::uint32_t c = AddVertex(m, centre + u * 0.5f + v * 0.5f, n);
    const std::uint32_t d = AddVertex(m, centre + u * 0.5f - v * 0.5f, n);
    AddTriangle(m, a, b, c);
    AddTriangle(m, c, d, a);
  }
  return m;
}

MeshData MakeSphere() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  AddArc(profile, 0.5f, 0, false);
  profile.pop_back();  // the equator again
  AddArc(profile, 0.5f, 0, true);
  Revolve(m, profile);
  return m;
}

MeshData MakeCapsule() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  AddArc(profile, 0.5f, -0.5f, false);
  AddArc(profile, 0.5f, 0.5f, true);
  Revolve(m, profile);
  return m;
}

MeshData MakeCylinder() {
  MeshData m;
  Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
  for (const float y : {-1.0f, 1.0f}) {
    const std::uint32_t centre = AddVertex(m, {0, y, 0}, {0, y, 0});
    std::vector<std::uint32_t> rim;
    for (int s = 0; s < kSlices; ++s) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSlices;
      rim.push_back(AddVertex(m, {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, {0, y, 0}));
    }
    for (int s = 0; s < kSlices; ++s) {
      const std::uint32_t a = rim[s], b = rim[(s + 1) % kSlices];
      if (y < 0)
        AddTriangle(m, centre, a, b);
      else
        AddTriangle(m, centre, b, a);
    }
  }
  return m;
}

MeshData MakeQuad() {
  MeshData m;
  const Vector3 n{0, 0, -1};
  const std::uint32_t a = AddVertex(m, {-0.5f, -0.5f, 0}, n);
  const std::uint32_t b = AddVertex(m, {-0.5f, 0.5f, 0}, n);
  const std::uint32_t c = AddVertex(m, {0.5f, 0.5f, 0}, n);
  const std::uint32_t d = AddVertex(m, {0.5f, -0.5f, 0}, n);
  AddTriangle(m, a, b, c);
  AddTriangle(m, c, d, a);
  return m;
}

}  // namespace

const MeshData& GetPrimitiveMesh(PrimitiveType type) {
  static const MeshData cube = MakeCube(), sphere = MakeSphere(), capsule = MakeCapsule(), cylinder = MakeCylinder(),
                        quad = MakeQuad();
  switch (type) {
    case PrimitiveType::Cube:
      return cube;
    case PrimitiveType::Sphere:
      return sphere;
    case PrimitiveType::Capsule:
      return capsule;
    case PrimitiveType::Cylinder:
      return cylinder;
    case PrimitiveType::Quad:
      return quad;
  }
  return cube;
}

const DrawMesh& PrimitiveDrawMesh(PrimitiveType type) {
  static std::map<PrimitiveType, DrawMesh> meshes;
  auto [it, made] = meshes.try_emplace(type);
  if (made) {
    const MeshData& data = GetPrimitiveMesh(type);
    it->second.id = DrawMesh::NewId();
    it->second.revision = 1;
    it->second.format = MeshFormat::Lit;
    it->second.positions = data.positions;
    it->second.normals = data.normals;
    it->second.indices = data.indices;
  }
  return it->second;
}

}  // namespace engine
