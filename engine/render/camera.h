#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  // Unit length.
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A view of the world over the whole screen (World::Settings() screen size).
//
// View space is the engine's own left-handed one: X right, Y up, Z forward,
// so a camera looks along its transform's +Z. The transform's scale is
// ignored. Screen points are pixels from the screen's bottom-left corner;
// their z is the distance in front of the camera along its forward axis.
class Camera : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Camera>& t);

  bool orthographic = false;
  // Half the view's height in world units (orthographic views).
  float orthographicSize = 5;
  // Vertical angle of view in degrees (perspective views).
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Cameras draw in ascending depth, so a higher one draws over a lower one.
  float depth = 0;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // The first active and enabled camera on an object tagged "MainCamera"
  // (hierarchy order), or nullptr.
  static Camera* Main();
  // Every active and enabled camera, in drawing order (ascending depth, then
  // hierarchy order).
  static std::vector<Camera*> AllCameras();
  // The same into `out`, whose storage a caller that asks every frame keeps.
  static void AllCameras(std::vector<Camera*>& out);

  int PixelWidth() const;
  int PixelHeight() const;
  // Width over height.
  float Aspect() const;

  // World to view space (translation and rotation only).
  Matrix4 WorldToCameraMatrix() const;
  // View space to clip space; the visible depth range maps to -1..1 of NDC z
  // (OpenGL's range), with +Z into the screen.
  Matrix4 ProjectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // `screen.z` is the distance in front of the camera of the point wanted.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane, through the screen point, away from the camera.
  Ray ScreenPointToRay(const Vector2& screen) const;

 private:
  // Half extents of the view at distance 1 (perspective) or of the view
  // itself (orthographic).
  Vector2 HalfExtents() const;
};

}  // namespace engine
