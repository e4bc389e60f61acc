// Every type of the package and the game's initialiser, by the names scene
// data and data assets use.
#include "sdk/facades/ad_units.h"
#include "sdk/facades/analytics_sdk_adapter.h"
#include "sdk/facades/mobile_ads_sdk_adapter.h"
#include "sdk/initializers/face_book_initializer.h"
#include "sdk/initializers/sdk_initializer.h"
#include "sdk/privacy/privacy_check_tool.h"
#include "sdk/startup/sdk_load_scene_manager.h"

namespace Tollovin::SDKManagement::Runtime {

PROTOPLAY_REGISTER(SDKLoadSceneManager, "SDKLoadSceneManager")
PROTOPLAY_REGISTER(SDKInitializer, "SDKInitializer")
PROTOPLAY_REGISTER(PrivacyCheckTool, "PrivacyCheckTool")
PROTOPLAY_REGISTER(AnalyticsSDKAdapter, "AnalyticsSDKAdapter")
PROTOPLAY_REGISTER(MobileAdsSDKAdapter, "MobileAdsSDKAdapter")
PROTOPLAY_REGISTER(BannarAd, "BannarAd")
PROTOPLAY_REGISTER(InterAd, "InterAd")
PROTOPLAY_REGISTER(MRecAd, "MRecAd")
PROTOPLAY_REGISTER(RewardAd, "RewardAd")

}  // namespace Tollovin::SDKManagement::Runtime

PROTOPLAY_REGISTER(FaceBookInitializer, "FaceBookInitializer")
