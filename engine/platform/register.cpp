#include "engine/platform/register.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/resources.h"

namespace engine {

void RegisterPlatform() {
  RegisterModule<PreferencesModule>("preferences", 0);
  RegisterModule<PlatformModule>("platform", 0);
  RegisterAssetLoader<ScriptableObject>(&LoadDataAsset);
}

}  // namespace engine
