/*
 * Enters the start-up component, the abstract SDK bases, the ad types and the social-network
 * initialiser in the engine's type registry, each under the name by which data refers to it.
 */
#include "sdk/register.h"

#include "engine/core/registry.h"
#include "sdk/facades/ad_units.h"
#include "sdk/facades/analytics_sdk_adapter.h"
#include "sdk/facades/mobile_ads_sdk_adapter.h"
#include "sdk/initializers/face_book_initializer.h"
#include "sdk/initializers/sdk_initializer.h"
#include "sdk/privacy/privacy_check_tool.h"
#include "sdk/startup/sdk_load_scene_manager.h"

void RegisterSdk() {
  using namespace Tollovin::SDKManagement::Runtime;
  engine::RegisterType<SDKLoadSceneManager>("SDKLoadSceneManager");
  // The abstract bases, so that data naming them fails as abstract rather
  // than as unknown.
  engine::RegisterType<SDKInitializer>("SDKInitializer");
  engine::RegisterType<PrivacyCheckTool>("PrivacyCheckTool");
  engine::RegisterType<AnalyticsSDKAdapter>("AnalyticsSDKAdapter");
  engine::RegisterType<MobileAdsSDKAdapter>("MobileAdsSDKAdapter");
  // The quoted name is the key that data uses, so renaming the class must leave this string alone
  // unless the data changes with it.
  engine::RegisterType<BannarAd>("BannarAd");
  engine::RegisterType<InterAd>("InterAd");
  engine::RegisterType<MRecAd>("MRecAd");
  engine::RegisterType<RewardAd>("RewardAd");
  engine::RegisterType<FaceBookInitializer>("FaceBookInitializer");
}
