/*
 * Finds the enabled cameras of the current world and converts between world space and screen
 * pixels. The camera looks along positive z in a left-handed view space, and screen points start
 * at the bottom left. HalfExtents is the shared base of both point conversions, which undo each
 * other as long as the z from WorldToScreenPoint is passed back.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Base<Behaviour>()
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::Main() {
  // Depth plays no part here: with several enabled main cameras, the first in ObjectsOfType order
  // wins.
  for (Camera* c : World::Current().ObjectsOfType<Camera>())
    if (c->IsEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  AllCameras(out);
  return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : World::Current().ObjectsOfType<Camera>())
    if (c->IsEnabled()) out.push_back(c);
  // The stable sort keeps cameras of equal depth in ObjectsOfType order, so their sequence does
  // not shift between calls.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

int Camera::PixelWidth() const { return GetWorld().Settings().screenWidth; }
int Camera::PixelHeight() const { return GetWorld().Settings().screenHeight; }

float Camera::Aspect() const {
  const int h = PixelHeight();
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector2 Camera::HalfExtents() const {
  // In perspective this is the half height at distance 1, which callers multiply by the distance:
  // a 90 degree view gives tan(45°) = 1, so 10 at distance 10.
  const float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
  return {halfHeight * Aspect(), halfHeight};
}

Matrix4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // Built without the transform's scale, so scaling the camera's object does not stretch the view.
  const Matrix4 cameraToWorld = glm::translate(Matrix4(1), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
  return glm::inverse(cameraToWorld);
}

Matrix4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const Vector2 e = HalfExtents();
    return glm::orthoLH_NO(-e.x, e.x, -e.y, e.y, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = Vector3(WorldToCameraMatrix() * Vector4(world, 1));
  // With a 90 degree view and 1080 pixels of height, a point 5 up and 10 ahead gives 5 / 10 = 0.5,
  // then (0.5 + 1) * 0.5 * 1080 = 810.
  const Vector2 e = HalfExtents() * (orthographic ? 1.0f : v.z);
  const Vector2 ndc(v.x / e.x, v.y / e.y);
  return {(ndc.x + 1) * 0.5f * static_cast<float>(PixelWidth()), (ndc.y + 1) * 0.5f * static_cast<float>(PixelHeight()),
          v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Vector2 ndc(screen.x / static_cast<float>(PixelWidth()) * 2 - 1,
                    screen.y / static_cast<float>(PixelHeight()) * 2 - 1);
  const Vector2 e = HalfExtents() * (orthographic ? 1.0f : screen.z);
  // screen.z is the distance along the view direction, not a 0 to 1 depth: y 810 of 1080 at z 10
  // gives 0.5 * 10 = 5 up.
  const Vector3 view(ndc.x * e.x, ndc.y * e.y, screen.z);
  const Transform& t = GetTransform();
  return t.GetPosition() + t.GetRotation() * view;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  const Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  // Orthographic rays are all parallel; perspective rays spread from the camera position, which
  // needs a near plane away from 0 to give a direction.
  const Vector3 dir = orthographic ? GetTransform().Forward() : glm::normalize(onNear - GetTransform().GetPosition());
  return {onNear, dir};
}

}  // namespace engine
