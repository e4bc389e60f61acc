/*
 * Reads frame times from the current world, with the fixed step inside fixed updates.
 */
#include "engine/core/statics.h"

namespace engine {

float Time::DeltaTime() {
  const TimeState& t = World::Current().Time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}

float Time::UnscaledDeltaTime() { return World::Current().Time().unscaledDeltaTime; }

}  // namespace engine
