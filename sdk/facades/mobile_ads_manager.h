#pragma once
// The ads facade: every operation reaches the one bound adapter; until one
// is bound, each does nothing (no given callback is called) and the queries
// answer false. A later binding replaces the adapter.
#include <functional>

#include "sdk/facades/mobile_ads_sdk_adapter.h"
#include "sdk/package.h"

namespace Tollovin::SDKManagement::Runtime {

class MobileAdsManager {
 public:
  MobileAdsManager() = delete;

  static void HideBanner() { Forward(_onHideBanner); }
  static void ShowBanner() { Forward(_onShowBanner); }
  static void ShowMRec() { Forward(_onShowMRec); }
  static void HideMRec() { Forward(_onHideMRec); }
  static void ResetInterval() { Forward(_resetInterval); }
  static void ShowInter(std::function<void()> closeAction = {}) { Forward(_onShowInter, std::move(closeAction)); }
  static void ShowReward(std::function<void()> rewardAction, std::function<void()> closeAction = {}) {
    Forward(_onShowReward, std::move(rewardAction), std::move(closeAction));
  }
  static bool IsReadyInter() { return _isReadyInter ? _isReadyInter() : false; }
  static bool IsReadyReward() { return _isReadyReward ? _isReadyReward() : false; }

 private:
  friend class SDKInitialize;
  friend struct PackageAccess;

  // Runs the adapter's own Initialize first, on every binding; if that
  // fails, nothing is bound and the failure passes on.
  static void SetAction(MobileAdsSDKAdapter* mobileAdsSdk);

  template <class F, class... A>
  static void Forward(const F& field, A&&... args) {
    if (field) field(std::forward<A>(args)...);
  }

  static inline std::function<void()> _onHideBanner;
  static inline std::function<void()> _onShowBanner;
  static inline std::function<void()> _onShowMRec;
  static inline std::function<void()> _onHideMRec;
  static inline std::function<void()> _resetInterval;
  static inline std::function<void(std::function<void()>)> _onShowInter;
  static inline std::function<void(std::function<void()>, std::function<void()>)> _onShowReward;
  static inline std::function<bool()> _isReadyReward;
  static inline std::function<bool()> _isReadyInter;
};

}  // namespace Tollovin::SDKManagement::Runtime
