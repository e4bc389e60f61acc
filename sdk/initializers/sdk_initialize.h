#pragma once
// Loads the initialiser assets with their consent identifiers, then
// initialises them all side by side and binds the ads and analytics facades.
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "sdk/initializers/sdk_initializer.h"
#include "sdk/package.h"

namespace Tollovin::SDKManagement::Runtime {

class SDKInitialize {
 public:
  SDKInitialize() = delete;

 private:
  friend class SDKLoadSceneManager;
  friend class PrivacyManager;
  friend struct PackageAccess;

  // Fills both lists; the work is done before it returns, so the task has
  // already completed, or failed when an identifier query failed (the new
  // initialiser list is then in place, the identifier list is not).
  static engine::Task<> LoadInitializer();
  // Starts every initialiser in list order, awaits them all, then binds the
  // first ads adapter of "Ads" and the first analytics adapter of
  // "Analytics". Needs LoadInitializer first.
  static engine::Task<> InitializeSDK();
  // Never fails for a failure of the initialiser: that is logged.
  static engine::Task<> InitializeAdapter(engine::Ref<SDKInitializer> target);

  // Null until the first load; each load replaces them. The assets belong to
  // the resource system.
  static inline std::shared_ptr<std::vector<engine::Ref<SDKInitializer>>> SDKInitializers;
  static inline std::shared_ptr<std::vector<int>> ATPList;
};

}  // namespace Tollovin::SDKManagement::Runtime
