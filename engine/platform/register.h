#pragma once
namespace engine {

// Registers the platform module's types, world modules and asset loaders.
// Called once per program, in the engine's fixed order (engine/register.h).
void RegisterPlatform();

}  // namespace engine
