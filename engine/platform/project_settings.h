#pragma once
// The project settings file, settings.json under the assets root, read once
// at start (see docs/scene-format.md). A missing file changes nothing; a bad
// one throws SceneLoadError naming the file and the key, and changes
// nothing.
#include "engine/core/world.h"

namespace engine {

void LoadProjectSettings(World& world, const std::string& path = "settings.json");

}  // namespace engine
