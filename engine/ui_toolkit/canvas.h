#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/enum_traits.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"

namespace engine {

class CanvasUpdate;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

template <>
struct EnumTraits<RenderMode> {
  static const std::vector<std::pair<RenderMode, const char*>>& Values() {
    static const std::vector<std::pair<RenderMode, const char*>> v{
        {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
        {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
        {RenderMode::WorldSpace, "WorldSpace"}};
    return v;
  }
};

// The root of a tree of UI graphics; its object needs a rect transform.
//
// A root canvas in screen-space overlay mode (or in camera mode without a
// camera) places itself over the screen: its rectangle is the screen size /
// scaleFactor, its world scale is scaleFactor, so canvas world units are
// screen pixels from the bottom-left corner and z is 0. In camera mode it
// faces the camera at planeDistance, sized to fill the view, with the same
// rectangle. In world-space mode its transform is the scene's. A canvas
// under another canvas is laid out by its parent like any rect.
class Canvas : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Canvas>& t);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Camera mode: the camera it faces. World space: the camera that
  // events are read through (the main camera when unset).
  Ref<Camera> worldCamera;
  float scaleFactor = 1;
  // Sprite pixels per canvas unit at a sprite's own pixels-per-unit of 100.
  float referencePixelsPerUnit = 100;
  // Camera mode: distance from the camera in world units.
  float planeDistance = 100;

  bool IsRootCanvas() const;
  // The outermost enabled canvas above (or at) this one.
  Canvas& RootCanvas() { return const_cast<Canvas&>(RootCanvasConst()); }
  const Canvas& RootCanvasConst() const;

  // Places a root canvas for the current screen size (see the class
  // comment). The UI runs it before raycasts and before rebuilds; code that
  // reads canvas rects right after changing the screen or the camera can run
  // it itself.
  void UpdateRootTransform();

  // The enabled canvas nearest above (or at) `t`, or nullptr.
  static Canvas* Of(const Transform& t);

  // Subclasses that override these call them: they enter and leave the UI's
  // list of live canvases.
  void OnEnable() override;
  void OnDisable() override;

 private:
  CanvasUpdate& Updater();
  CanvasUpdate* updater_ = nullptr;
};

}  // namespace engine
