/*
 * Records in the current world's modules what the app asks of a social SDK and an ad network.
 * Initialisation ends in Complete by one of three routes: at once, after a real-time delay, or
 * when held callbacks are released. On each route the initialized flag is set before the callback
 * runs.
 */
#include <utility>

#include "engine/async/delay.h"
#include "engine/platform/ad_network_sdk.h"
#include "engine/platform/social_sdk.h"

namespace engine {

namespace {

SocialSdkModule& Social() { return World::Current().GetModule<SocialSdkModule>(); }
AdNetworkModule& Ads() { return World::Current().GetModule<AdNetworkModule>(); }

void Complete(SocialSdkModule& sdk, const std::function<void()>& onInitialized) {
  sdk.initialized = true;
  if (onInitialized) onInitialized();
}

// The callback is taken by value because the coroutine outlives the call that starts it.
Task<> CompleteLater(double seconds, std::function<void()> onInitialized) {
  co_await RealtimeDelay(seconds);
  Complete(Social(), onInitialized);
}

}  // namespace

void SocialSdkModule::ReleaseHeldCallbacks() {
  // The list is emptied before the callbacks run, so one that calls Initialize again while
  // callbacks are held joins the next release instead of changing the list being walked.
  std::vector<std::function<void()>> due;
  due.swap(held_);
  for (auto& callback : due) Complete(*this, callback);
}

void SocialSdk::Initialize(std::function<void()> onInitialized) {
  SocialSdkModule& sdk = Social();
  // Counted before the checks, so failed attempts count as well.
  ++sdk.initializeCalls;
  // Names the setting, never its value.
  if (sdk.config.appId.empty())
    throw InvalidOperationException("social SDK: no application id; set socialSdk.appId in assets/settings.json");
  if (sdk.config.failInitialization) throw InvalidOperationException("social SDK: the initialisation failed");
  // Holding takes precedence over the configured delay.
  if (sdk.holdCallbacks) {
    sdk.held_.push_back(std::move(onInitialized));
    return;
  }
  if (sdk.config.callbackDelaySeconds <= 0) {
    Complete(sdk, onInitialized);
    return;
  }
  CompleteLater(sdk.config.callbackDelaySeconds, std::move(onInitialized)).Forget();
}

bool SocialSdk::IsInitialized() { return Social().initialized; }
void SocialSdk::LogAppActivation() { ++Social().activations; }
void SocialSdk::SetAutomaticEventLogging(bool enabled) { Social().automaticEventLogging = enabled; }
void SocialSdk::SetAdvertiserIdCollection(bool enabled) { Social().advertiserIdCollection = enabled; }

void AdNetworkSdk::SetDataProcessingOptions(std::vector<std::string> options) {
  AdNetworkModule& ads = Ads();
  // Replaces the whole record, so a country and state from an earlier call are cleared.
  ads.dataProcessingOptions = DataProcessingOptions{std::move(options), std::nullopt, std::nullopt};
  ++ads.settings;
}

void AdNetworkSdk::SetDataProcessingOptions(std::vector<std::string> options, int country, int state) {
  AdNetworkModule& ads = Ads();
  ads.dataProcessingOptions = DataProcessingOptions{std::move(options), country, state};
  ++ads.settings;
}

}  // namespace engine
