#pragma once
// Vector math in the engine's convention: X right, Y up, Z forward
// (left-handed), rotations as unit quaternions, Euler angles in degrees
// applied Z first, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
// RGBA, each 0..1.
using Color = glm::vec4;

struct Color32 {
  unsigned char r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};
Color32 ToColor32(const Color& c);

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace vec3

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }
Quaternion FromEuler(const Vector3& degrees);
// Each component in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward axis points along `forward`, keeping `up` as close
// to the world up axis as possible. A zero direction gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);

// Equality within a squared distance below 9.9999994e-11.
bool ApproximatelyEqual(const Vector3& a, const Vector3& b);
bool ApproximatelyEqual(const Vector2& a, const Vector2& b);

// Axis-aligned rectangle: position is the lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
