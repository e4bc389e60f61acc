#include "engine/input/register.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/finger.h"
#include "engine/input/input.h"

namespace engine {

void RegisterInput() {
  // First in the frame's input phase: everything after it reads this frame's pointer.
  RegisterModule<InputModule>("input", -100);
  RegisterType<FingerEvents>("FingerEvents");
}

}  // namespace engine
