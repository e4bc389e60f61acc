/*
 * Binds one ads adapter to the facade by filling its nine function slots with lambdas that forward
 * to that adapter; the facade's static calls then run whatever the slots hold.
 */
#include "sdk/facades/mobile_ads_manager.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"

namespace Tollovin::SDKManagement::Runtime {

void MobileAdsManager::SetAction(MobileAdsSDKAdapter* mobileAdsSdk) {
  if (!mobileAdsSdk)
    throw engine::NullReferenceException("Object reference not set to an instance of an object (no ads adapter)");
  const engine::Ref<MobileAdsSDKAdapter> a(mobileAdsSdk);
  // Runs before any slot is assigned, so a throw here leaves the slots as they were, an earlier
  // adapter's included.
  a->Initialize();
  _onShowReward = [a](std::function<void()> reward, std::function<void()> close) {
    a->ShowReward(std::move(reward), std::move(close));
  };
  _onShowBanner = [a] { a->ShowBanner(); };
  _onHideBanner = [a] { a->HideBanner(); };
  _onShowInter = [a](std::function<void()> close) { a->ShowInter(std::move(close)); };
  _onShowMRec = [a] { a->ShowMRec(); };
  _onHideMRec = [a] { a->HideMRec(); };
  _resetInterval = [a] { a->ResetInterval(); };
  _isReadyInter = [a] { return a->IsReadyInter(); };
  _isReadyReward = [a] { return a->IsReadyReward(); };
}

}  // namespace Tollovin::SDKManagement::Runtime
