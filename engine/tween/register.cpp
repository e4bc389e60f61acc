/*
 * Hands TweenModule to the engine's module registration, keyed as "tween".
 */
#include "engine/tween/register.h"

#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace engine {

void RegisterTween() { RegisterModule<TweenModule>("tween", 300); }

}  // namespace engine
