#include "app/screen_point.h"

#include <stdexcept>

#include "engine/render/camera.h"

namespace protoplay {

using namespace engine;

Vector2 ScreenPointOf(const GameObject& object) {
  if (const RectTransform* rect = object.GetRectTransform()) {
    // A screen-space overlay canvas lays its rectangles out in screen
    // pixels, so world x and y are the screen point. Canvases drawn through
    // a camera are to convert through their camera here once they exist.
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    return {centre.x, centre.y};
  }
  const Camera* camera = Camera::Main();
  if (!camera)
    throw std::runtime_error("no main camera (an enabled Camera on an active object tagged MainCamera) to see '" +
                             object.Path() + "' through");
  const Vector3 screen = camera->WorldToScreenPoint(object.GetTransform().GetPosition());
  if (screen.z <= 0) throw std::runtime_error("'" + object.Path() + "' is behind the main camera");
  return {screen.x, screen.y};
}

}  // namespace protoplay
