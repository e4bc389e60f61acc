#include "ui/camera_rect_selector.h"

#include "engine/core/errors.h"
#include "engine/core/statics.h"

using namespace engine;

namespace {
// Width over height of the screens the scenes are laid out for.
constexpr float kReferenceAspect = 0.5625f;

// Orthographic views all take the main camera's size scaled, so that every
// listed view ends up showing the same height.
template <class View>
void Widen(View& view, float deviceSize, float deviceScale) {
  if (view.orthographic)
    view.orthographicSize = deviceSize * deviceScale;
  else
    view.fieldOfView *= deviceScale;
}
}  // namespace

void CameraRectSelector::Reflect(TypeBuilder<CameraRectSelector>& t) {
  t.Base<MonoBehaviour>()
      .Field("_virtualCameras", &CameraRectSelector::_virtualCameras)
      .Field("_cameras", &CameraRectSelector::_cameras);
}

void CameraRectSelector::Start() {
  const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  const float deviceScale = 1.0f / (aspect / kReferenceAspect);
  Camera* main = Camera::Main();
  if (!main) throw NullReferenceException("CameraRectSelector: there is no main camera");
  const float deviceSize = main->orthographicSize;
  if (!(deviceSize < deviceScale * deviceSize)) return;
  for (const Ref<Camera>& camera : _cameras) Widen(*camera, deviceSize, deviceScale);
  for (const Ref<VirtualCamera>& lens : _virtualCameras) Widen(*lens, deviceSize, deviceScale);
}
