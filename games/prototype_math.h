#pragma once
#include "engine/core/math.h"

class PrototypeMath {
 public:
  PrototypeMath() = delete;

  // Degrees counter-clockwise from the +x axis of the direction from `start`
  // to `target`, in [-180, 180]: right of the start is 0, above it 90, left
  // of it 180. Equal points give 0.
  static float GetAngle(engine::Vector2 start, engine::Vector2 target);
};
