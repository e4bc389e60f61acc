#pragma once
// An analytics back-end: a data asset of a class derived from this one,
// placed in the resource folder "Analytics". A null answer is none.
#include <optional>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/registry.h"

namespace Tollovin::SDKManagement::Runtime {

class AnalyticsSDKAdapter : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<AnalyticsSDKAdapter>& t) { t.Base<engine::ScriptableObject>(); }

  virtual void StartEvent(int stageNo) = 0;
  virtual void FailedEvent(int stageNo) = 0;
  virtual void CompleteEvent(int stageNo) = 0;
  virtual void DesignEvent(std::string name) = 0;
  virtual void StartEvent(std::string name) = 0;
  virtual void FailedEvent(std::string name) = 0;
  virtual void CompleteEvent(std::string name) = 0;
  virtual void SetCustomDimension01(std::string customDimension) = 0;
  virtual void SetCustomDimension02(std::string customDimension) = 0;
  virtual void SetCustomDimension03(std::string customDimension) = 0;
  virtual std::optional<std::string> GetRemoteConfigsValueAsString(std::string key) = 0;
  virtual std::optional<std::string> GetRemoteConfigsValueAsString(std::string key, std::string defaultValue) = 0;
  virtual bool IsRemoteConfigsReady() = 0;
  virtual std::optional<std::string> GetRemoteConfigsContentAsString() = 0;

 protected:
  AnalyticsSDKAdapter() = default;
};

}  // namespace Tollovin::SDKManagement::Runtime
