#pragma once
// The touch-input package's finger record and the component that reports
// fingers to operations bound in scene data.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// One touch, from the frame it goes down to the frame it is lifted. Valid
// during the frames in which it is reported; handlers must not keep the
// pointer.
struct Finger {
  int Index = 0;
  // Seconds (unscaled) since the finger went down.
  float Age = 0;
  // Touching the screen at the end of this frame's input.
  bool Set = false;
  // Went down this frame.
  bool Down = false;
  // Lifted this frame.
  bool Up = false;
  Vector2 StartScreenPosition{0, 0};
  // Where it was at the end of the previous frame (the start, on its first).
  Vector2 LastScreenPosition{0, 0};
  Vector2 ScreenPosition{0, 0};
};

// An operation taking a finger can be bound to a finger event, which passes
// its finger; scene data cannot spell one out as a fixed argument.
template <>
struct Codec<Finger*> {
  static void Load(const Json&, Finger*&, LoadContext&) {
    throw SceneLoadError("a finger comes from the finger event: bind the operation without \"args\"");
  }
};

// Calls onFingerUpdate with each finger, every frame while it touches the
// screen (the frame it is lifted included), before other behaviours' frame
// updates.
class FingerEvents : public Behaviour {
 public:
  static void Reflect(TypeBuilder<FingerEvents>& t) {
    t.Base<Behaviour>().Field("onFingerUpdate", &FingerEvents::onFingerUpdate).ExecutionOrder(-100);
  }
  void Update() override;

  Event<Finger*> onFingerUpdate;
};

}  // namespace engine
