#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/enum_traits.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// The built-in unit meshes, centred on the object's origin: a cube of side
// 1, a sphere of diameter 1, a capsule and a cylinder 2 high and 1 wide
// along Y, a quad of side 1 facing -Z (towards a default camera).
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Quad };

template <>
struct EnumTraits<PrimitiveType> {
  static const std::vector<std::pair<PrimitiveType, const char*>>& Values() {
    static const std::vector<std::pair<PrimitiveType, const char*>> v{{PrimitiveType::Cube, "Cube"},
                                                                      {PrimitiveType::Sphere, "Sphere"},
                                                                      {PrimitiveType::Capsule, "Capsule"},
                                                                      {PrimitiveType::Cylinder, "Cylinder"},
                                                                      {PrimitiveType::Quad, "Quad"}};
    return v;
  }
};

// Draws one built-in mesh with the object's transform, in a flat colour.
class MeshRenderer : public Behaviour {
 public:
  static void Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<Behaviour>().Field("mesh", &MeshRenderer::mesh).Field("color", &MeshRenderer::color);
  }

  PrimitiveType mesh = PrimitiveType::Cube;
  Color color{1, 1, 1, 1};
};

}  // namespace engine
