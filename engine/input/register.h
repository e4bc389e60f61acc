#pragma once
namespace engine {

// Registers the input module's types, world modules and asset loaders.
// Called once per program, in the engine's fixed order (engine/register.h).
void RegisterInput();

}  // namespace engine
