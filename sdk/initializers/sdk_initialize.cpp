/*
 * Turns the assets of three resource folders into running SDKs in two steps that share the static
 * lists. The first collects the initialisers and their consent identifiers, the second starts the
 * initialisers together and then binds the facades. The consent record has to be built between the
 * two, because it is made from the identifiers and each initialiser's opt-in flag is read from it.
 */
#include "sdk/initializers/sdk_initialize.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "sdk/facades/analytics_manager.h"
#include "sdk/facades/mobile_ads_manager.h"
#include "sdk/privacy/privacy_manager.h"

namespace Tollovin::SDKManagement::Runtime {

using engine::Ref;
using engine::Task;

namespace {

// The platform's text form of an asset, "null" once it is gone.
std::string Text(const Ref<SDKInitializer>& target) { return target ? engine::ToString(*target) : "null"; }

}  // namespace

Task<> SDKInitialize::LoadInitializer() {
  auto initializers = std::make_shared<std::vector<Ref<SDKInitializer>>>();
  for (SDKInitializer* found : engine::Resources::LoadAll<SDKInitializer>("Initialize"))
    initializers->emplace_back(found);
  SDKInitializers = initializers;
  auto ids = std::make_shared<std::vector<int>>();
  // One identifier per initialiser at the same index, repeats and the default -1 included: assets
  // answering 89, -1 and 89 give {89, -1, 89}.
  for (const Ref<SDKInitializer>& initializer : *initializers) ids->push_back(initializer->GetATPID());
  ATPList = ids;
  co_return;
}

Task<> SDKInitialize::InitializeSDK() {
  // The local shared pointer keeps this list alive across the awaits, even if another load
  // replaces the static one.
  auto initializers = SDKInitializers;
  if (!initializers)
    throw engine::NullReferenceException(
        "Object reference not set to an instance of an object (no initialisers loaded: LoadInitializer runs first)");
  std::vector<Task<>> tasks(initializers->size());
  for (std::size_t i = 0; i < initializers->size(); ++i) tasks[i] = InitializeAdapter((*initializers)[i]);
  if (!tasks.empty()) co_await engine::WhenAll(std::move(tasks));

  // Reached even when initialisers failed, since InitializeAdapter swallows their exceptions. A
  // throw from the ads binding, however, ends the task before analytics is bound.
  auto ads = engine::Resources::LoadAll<MobileAdsSDKAdapter>("Ads");
  if (!ads.empty()) MobileAdsManager::SetAction(ads.front());
  auto analytics = engine::Resources::LoadAll<AnalyticsSDKAdapter>("Analytics");
  if (!analytics.empty()) AnalyticsManager::SetAction(analytics.front());
}

Task<> SDKInitialize::InitializeAdapter(Ref<SDKInitializer> target) {
  engine::Debug::Log(fmt::format("___{0} initialize", Text(target)));
  bool failed = false;
  try {
    const bool optIn = PrivacyManager::IsOptIn(target->GetATPID());
    co_await target->Initialize(optIn);
    // Read again: the consent may have changed while the SDK got ready.
    const bool optInNow = PrivacyManager::IsOptIn(target->GetATPID());
    engine::Debug::Log(fmt::format("___{0} initialized with optInFlag:{1}", Text(target), optInNow ? "True" : "False"));
  } catch (...) {
    // Whatever went wrong, start-up goes on without this SDK; the failure's
    // own message stays out of the log.
    failed = true;
  }
  if (failed) engine::Debug::LogError(fmt::format("___{0} initialize failed", Text(target)));
}

}  // namespace Tollovin::SDKManagement::Runtime
