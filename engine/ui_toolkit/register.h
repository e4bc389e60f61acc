#pragma once
#include <memory>

#include "engine/core/world.h"

namespace engine {

// Registers the ui toolkit module's types, world modules and asset loaders.
// Called once per program, in the engine's fixed order (engine/register.h).
void RegisterUiToolkit();

namespace detail {
// Delivers the frame's pointer events to the current event system.
std::unique_ptr<WorldModule> MakeEventSystemModule(World& world);
}  // namespace detail

}  // namespace engine
