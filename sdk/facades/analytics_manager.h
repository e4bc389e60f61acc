#pragma once
// The analytics facade. Every bound adapter gets each event, in binding
// order, and each query answers what the last adapter bound answers; until
// one is bound, events are dropped (not kept for later) and queries answer
// none or false. A second binding adds to the first.
#include <optional>
#include <string>

#include "sdk/facades/analytics_sdk_adapter.h"
#include "sdk/facades/multicast.h"
#include "sdk/package.h"

namespace Tollovin::SDKManagement::Runtime {

class AnalyticsManager {
 public:
  AnalyticsManager() = delete;

  static void DesignEvent(const std::string& name) { _design(name); }
  static void StartEvent(int stageNum) { _start(stageNum); }
  static void StartEvent(const std::string& name) { _startS(name); }
  static void FailedEvent(int stageNum) { _failed(stageNum); }
  static void FailedEvent(const std::string& name) { _failedS(name); }
  static void CompleteEvent(int stageNum) { _complete(stageNum); }
  static void CompleteEvent(const std::string& name) { _completeS(name); }
  static void SetCustomDimension01(const std::string& customDimension) { _setCustomDimension01(customDimension); }
  static void SetCustomDimension02(const std::string& customDimension) { _setCustomDimension02(customDimension); }
  static void SetCustomDimension03(const std::string& customDimension) { _setCustomDimension03(customDimension); }
  static std::optional<std::string> GetRemoteConfigsValueAsString(const std::string& key) {
    return _getRemoteConfigsValueAsString(key);
  }
  // Unbound, this answers none, not `defaultValue`.
  static std::optional<std::string> GetRemoteConfigsValueAsString(const std::string& key,
                                                                  const std::string& defaultValue) {
    return _getRemoteConfigsValueAsString2(key, defaultValue);
  }
  static bool IsRemoteConfigsReady() { return _isRemoteConfigsReady(); }
  static std::optional<std::string> GetRemoteConfigsContentAsString() { return _getRemoteConfigsContentAsString(); }

 private:
  friend class SDKInitialize;
  friend struct PackageAccess;

  // Appends the adapter to every callback; throws NullReferenceException,
  // changing nothing, without one.
  static void SetAction(AnalyticsSDKAdapter* analyticsSDKAdapter);

  static inline Multicast<void(std::string)> _design;
  static inline Multicast<void(int)> _start;
  static inline Multicast<void(int)> _complete;
  static inline Multicast<void(int)> _failed;
  static inline Multicast<void(std::string)> _startS;
  static inline Multicast<void(std::string)> _completeS;
  static inline Multicast<void(std::string)> _failedS;
  static inline Multicast<void(std::string)> _setCustomDimension01;
  static inline Multicast<void(std::string)> _setCustomDimension02;
  static inline Multicast<void(std::string)> _setCustomDimension03;
  static inline Multicast<std::optional<std::string>(std::string)> _getRemoteConfigsValueAsString;
  static inline Multicast<std::optional<std::string>(std::string, std::string)> _getRemoteConfigsValueAsString2;
  static inline Multicast<bool()> _isRemoteConfigsReady;
  static inline Multicast<std::optional<std::string>()> _getRemoteConfigsContentAsString;
};

}  // namespace Tollovin::SDKManagement::Runtime
