#include "games/prototype_math.h"

#include <cmath>

float PrototypeMath::GetAngle(engine::Vector2 start, engine::Vector2 target) {
  // The single-precision radians-to-degrees factor, so results match the
  // float arithmetic the games were tuned with.
  return std::atan2(target.y - start.y, target.x - start.x) * 57.29578f;
}
