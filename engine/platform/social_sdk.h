#pragma once
// A local stand-in for the social network's SDK: it accepts the operations
// the app makes and records what they did. Its configuration comes from the
// project settings ("socialSdk"): the application id it needs and the
// client token, a secret that is kept in memory only and never written to
// any log line or message.
//
// Initialize calls its completion callback once, on the main thread:
// during the call when callbackDelaySeconds is 0, else after that many
// seconds of real time. Tests reach the module for its record and for the
// hooks a test needs (a held callback, a failing initialisation).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct SocialSdkConfig {
  std::string appId;
  std::string clientToken;
  double callbackDelaySeconds = 0;
  // The initialisation call fails, as the SDK's does on a bad set-up.
  bool failInitialization = false;
};

class SocialSdkModule : public WorldModule {
 public:
  explicit SocialSdkModule(World&) {}
  void OnShutdown() override { held_.clear(); }

  SocialSdkConfig config;
  // Callbacks are kept until ReleaseHeldCallbacks while this is set.
  bool holdCallbacks = false;
  void ReleaseHeldCallbacks();

  // What the app did to the SDK.
  int initializeCalls = 0;
  bool initialized = false;
  int activations = 0;
  std::optional<bool> automaticEventLogging;
  std::optional<bool> advertiserIdCollection;

 private:
  friend struct SocialSdk;
  std::vector<std::function<void()>> held_;
};

struct SocialSdk {
  // Throws InvalidOperationException when the settings give no application
  // id or the failing hook is set; the callback then never comes.
  static void Initialize(std::function<void()> onInitialized);
  static bool IsInitialized();
  // The app-activation event.
  static void LogAppActivation();
  static void SetAutomaticEventLogging(bool enabled);
  static void SetAdvertiserIdCollection(bool enabled);
};

}  // namespace engine
