/*
 * Registers the platform world modules and makes LoadDataAsset the loader for ScriptableObject
 * assets.
 */
#include "engine/platform/register.h"

#include "engine/core/world.h"
#include "engine/platform/ad_network_sdk.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/social_sdk.h"

namespace engine {

void RegisterPlatform() {
  // Equal order numbers make these modules run in the order of the lines here, so moving one
  // changes the sequence.
  RegisterModule<PreferencesModule>("preferences", 0);
  RegisterModule<PlatformModule>("platform", 0);
  RegisterModule<JavaBridgeModule>("java_bridge", 0);
  RegisterModule<SocialSdkModule>("social_sdk", 0);
  RegisterModule<AdNetworkModule>("ad_network_sdk", 0);
  RegisterAssetLoader<ScriptableObject>(&LoadDataAsset);
}

}  // namespace engine
