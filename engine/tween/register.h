#pragma once
namespace engine {

// Registers the tween module's types, world modules and asset loaders.
// Called once per program, in the engine's fixed order (engine/register.h).
void RegisterTween();

}  // namespace engine
