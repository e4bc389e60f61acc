#pragma once
// A consent tool: a data asset of a class derived from this one, placed in
// the resource folder "Privacy". It establishes the user's consent for a list
// of consent identifiers and answers the consent record.
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/asset.h"
#include "engine/core/registry.h"
#include "sdk/privacy/privacy_manager.h"

namespace Tollovin::SDKManagement::Runtime {

class PrivacyCheckTool : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<PrivacyCheckTool>& t) { t.Base<engine::ScriptableObject>(); }

  // At launch. The list is the package's own, not a copy.
  virtual engine::Task<std::shared_ptr<PrivacyManager::PrivacyData>> CheckTarget(
      std::shared_ptr<std::vector<int>> atpIDList) = 0;
  // The consent-management flow shown again.
  virtual engine::Task<std::shared_ptr<PrivacyManager::PrivacyData>> LoadAndShowCmpFlow(
      std::shared_ptr<std::vector<int>> atpIDList) = 0;

 protected:
  PrivacyCheckTool() = default;
  virtual bool GetAdditionalConsentStatus(int atpID) = 0;
  bool IsIOS() const { return false; }
};

}  // namespace Tollovin::SDKManagement::Runtime
