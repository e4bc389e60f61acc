/*
 * Converts between screen points, world points and a rectangle's local space. The tests build on
 * one another: a screen point becomes a ray, the ray is met with the rectangle's plane, the hit is
 * moved into local space and then compared with the rectangle. A null camera passes through the
 * whole chain and is handled where the ray is made.
 */
#include "engine/ui_toolkit/rect_transform_utility.h"

#include <cmath>

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, const Vector2& screenPoint) {
  if (camera) return camera->ScreenPointToRay(screenPoint);
  return {{screenPoint.x, screenPoint.y, -100}, vec3::forward};
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
  if (!camera) return {worldPoint.x, worldPoint.y};
  const Vector3 s = camera->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  worldPoint = Vector3(0);
  const Ray ray = ScreenPointToRay(camera, screenPoint);
  const Vector3 normal = rect.GetRotation() * vec3::back;
  const float along = glm::dot(ray.direction, normal);
  // A ray almost parallel to the plane would divide by a value near zero.
  if (std::abs(along) < 1e-6f) return false;
  // The normal's sign cancels out, so a rectangle can be hit from either side. With no camera the
  // ray starts at z = -100, so an unrotated rectangle at z = 0 gives -100 / -1 = 100.
  const float distance = glm::dot(rect.GetPosition() - ray.origin, normal) / along;
  if (distance < 0) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  localPoint = Vector2(0);
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vector3 local = rect.InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  // The success check must come first: on failure the local point is zero, which is the pivot and
  // often lies inside the rectangle.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.GetRect().Contains(local);
}

}  // namespace engine
