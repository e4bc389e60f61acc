#pragma once
// An ads back-end: a data asset of a class derived from this one, placed in
// the resource folder "Ads". Callbacks are parameterless; an empty one is
// none.
#include <functional>

#include "engine/core/asset.h"
#include "engine/core/registry.h"

namespace Tollovin::SDKManagement::Runtime {

class MobileAdsSDKAdapter : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<MobileAdsSDKAdapter>& t) { t.Base<engine::ScriptableObject>(); }

  virtual void Initialize() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowBanner() = 0;
  // The medium-rectangle ad.
  virtual void ShowMRec() = 0;
  virtual void HideMRec() = 0;
  virtual void ShowInter(std::function<void()> closeAction = {}) = 0;
  virtual void ShowReward(std::function<void()> rewardAction, std::function<void()> closeAction = {}) = 0;
  virtual bool IsReadyReward() = 0;
  virtual bool IsReadyInter() = 0;
  virtual void ResetInterval() = 0;

 protected:
  MobileAdsSDKAdapter() = default;
};

}  // namespace Tollovin::SDKManagement::Runtime
