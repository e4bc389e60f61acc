#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace protoplay {

// Where the pointer goes to touch an object, in screen pixels from the
// bottom-left: the centre of a UI object's rectangle, or a scene object's
// position seen through the main camera. Throws std::runtime_error saying
// why when the object has no place on the screen.
engine::Vector2 ScreenPointOf(const engine::GameObject& object);

}  // namespace protoplay
