#pragma once
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

// Screen points (pixels from the bottom-left) against rect transforms. A
// null camera means a screen-space overlay canvas, whose world units are
// screen pixels.
struct RectTransformUtility {
  // The ray through a screen point: the camera's, or for no camera one
  // from z = -100 along +Z.
  static Ray ScreenPointToRay(const Camera* camera, const Vector2& screenPoint);
  // For no camera, the world point's x and y.
  static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
  // Where the screen point's ray meets the rectangle's plane, in world space.
  // False, with `worldPoint` zero, when the ray runs along the plane or the
  // plane is behind the ray's start.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  // The same, as a point of the rectangle's local space (relative to its
  // pivot); `localPoint` is zero on failure.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  // Lower and left edges included, upper and right ones not.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera);
};

}  // namespace engine
