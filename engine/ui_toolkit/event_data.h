#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class BaseRaycaster;
class EventSystem;

// One thing a raycast found under a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  BaseRaycaster* module = nullptr;
  // From the event camera, in world units; 0 on overlay canvases.
  float distance = 0;
  // Drawing order inside its canvas: higher is drawn later, in front.
  int depth = 0;
  Vector3 worldPosition{0, 0, 0};
  Vector2 screenPosition{0, 0};
  bool IsValid() const { return gameObject && module; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem;
  bool used = false;
  void Use() { used = true; }
};

// The state of the pointer as the event system delivers it. Positions are
// screen pixels from the bottom-left.
class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left, Right, Middle };
  using BaseEventData::BaseEventData;

  InputButton button = InputButton::Left;
  Vector2 position{0, 0};
  // Since the previous event.
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  // The front-most hit of this event, and of the press.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // The object the pointer is over (whose enter was sent last).
  Ref<GameObject> pointerEnter;
  // The object that took the press: the one that will get the up and, if
  // the release is over it too, the click.
  Ref<GameObject> pointerPress;
  // The object hit by the press, handler or not.
  Ref<GameObject> rawPointerPress;
  // Every object that has had an enter and no exit since.
  std::vector<Ref<GameObject>> hovered;
  bool eligibleForClick = false;
  // Unscaled time of the press.
  double clickTime = 0;
};

// Event data comes from the event that passes it; scene data cannot give one
// as a fixed argument.
template <>
struct Codec<BaseEventData*> {
  static void Load(const Json&, BaseEventData*&, LoadContext&) {
    throw SceneLoadError("the event data comes from the event: bind the operation without \"args\"");
  }
};

}  // namespace engine
