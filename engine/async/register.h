#pragma once
#include <memory>

#include "engine/core/world.h"

namespace engine {

// Registers the async module's types, world modules and asset loaders.
// Called once per program, in the engine's fixed order (engine/register.h).
void RegisterAsync();

namespace detail {
// The frame loop's own modules, private to the module's sources.
std::unique_ptr<WorldModule> MakeFrameLoopModule(World& world);
std::unique_ptr<WorldModule> MakeRealtimeModule(World& world);
}  // namespace detail

}  // namespace engine
