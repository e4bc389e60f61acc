#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/input/finger.h"

// Drag-to-move: slides its object over the horizontal plane in the direction
// the finger has been dragged from where it went down, and turns it to face
// that way. Scene data binds a finger event to Move.
class JoystickMove : public engine::MonoBehaviour {
 public:
  JoystickMove();
  static void Reflect(engine::TypeBuilder<JoystickMove>& t);

  // Screen x maps to world x and screen y to world z; the height stays. The
  // step is measured from the finger's start, so a finger held still away
  // from it keeps the object moving at (drag in pixels) x _speed units per
  // second. A start or current position at the screen's origin is taken as
  // no finger and changes nothing.
  void Move(engine::Finger* finger);

 private:
  float _speed;
};
