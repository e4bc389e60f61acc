/*
 * Converts rotations and colours and compares vectors within a tolerance. FromEuler and ToEuler
 * rely on the same Y * X * Z product, so a change of order in one must be made in the other.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {

Color32 ToColor32(const Color& c) {
  // Clamping first keeps the value within a byte: 1.5 gives 255, and 0.5 gives 127.5, rounded to
  // 128.
  auto byte = [](float v) { return static_cast<unsigned char>(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion FromEuler(const Vector3& d) {
  // Z first, then X, then Y, each about the world axes.
  return AngleAxis(d.y, vec3::up) * AngleAxis(d.x, vec3::right) * AngleAxis(d.z, vec3::forward);
}

Vector3 ToEuler(const Quaternion& qIn) {
  const Quaternion q = glm::normalize(qIn);
  const Matrix4 m = glm::mat4_cast(q);
  // m[col][row]; R = Ry * Rx * Rz.
  const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  // Near 90 degrees of X, the Y and Z turns share an axis and cannot be told apart.
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the whole turn about the vertical into Y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float radians) {
    float deg = glm::degrees(radians);
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // Adding 360 to -0.00001 rounds to 360 in a float; this keeps results below 360.
    if (deg >= 360.0f - 1e-4f) deg = 0;
    return deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return IdentityRotation();
  const Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // With up parallel to the view direction the cross product vanishes, so another axis stands in.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(vec3::forward, f);
  if (glm::dot(r, r) < 1e-12f) r = vec3::right;
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

bool ApproximatelyEqual(const Vector3& a, const Vector3& b) {
  const Vector3 d = a - b;
  // Compares squared length, which avoids a root; the limit is a distance of about 0.00001.
  return glm::dot(d, d) < 9.9999994e-11f;
}

bool ApproximatelyEqual(const Vector2& a, const Vector2& b) {
  const Vector2 d = a - b;
  return glm::dot(d, d) < 9.9999994e-11f;
}

}  // namespace engine
