/*
 * Holds the consent record and answers every consent question from it. Start-up and a reopened
 * consent flow both replace the record as a whole. The reopened flow then pushes the new answers
 * to the loaded initialisers through SetOpt, while at start-up the initialisers are given theirs
 * as they are initialised.
 */
#include "sdk/privacy/privacy_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/resources.h"
#include "sdk/initializers/sdk_initialize.h"
#include "sdk/privacy/privacy_check_tool.h"

namespace Tollovin::SDKManagement::Runtime {

PrivacyManager::PrivacyData::PrivacyData(bool isIos, bool isGDPRUser, bool isATTAuthorized,
                                         std::shared_ptr<std::map<int, bool>> additionalConsentStatus)
    : IsIos(isIos),
      IsGDPRUser(isGDPRUser),
      IsATTAuthorized(isATTAuthorized),
      AdditionalConsentStatus(std::move(additionalConsentStatus)) {}

bool PrivacyManager::PrivacyData::IsOptIn(int atpID) const {
  if (IsIos) return IsATTAuthorized;
  // Off iOS with a map of {89: true}, a non-GDPR user in a release build gets true for identifier
  // 5 as well, while a GDPR user, or anyone in a debug build, gets true for 89 and false for 5.
  if (!IsGDPRUser && !engine::Platform::IsDebugBuild()) return true;
  if (!AdditionalConsentStatus) return false;
  auto it = AdditionalConsentStatus->find(atpID);
  // The lookup leaves the shared map unchanged, where operator[] would add an entry for an unknown
  // identifier.
  return it != AdditionalConsentStatus->end() && it->second;
}

engine::Task<> PrivacyManager::Initialize() {
  auto tools = engine::Resources::LoadAll<PrivacyCheckTool>("Privacy");
  if (!tools.empty()) {
    // Kept for ReOpenCmpFlow, which does no lookup of its own.
    _checkTool = tools.front();
    _playerPrivacyData = co_await _checkTool->CheckTarget(SDKInitialize::ATPList);
    co_return;
  }
  const bool isIos = engine::Platform::Id() == engine::RuntimePlatform::IPhonePlayer;
  // With this record IsOptIn answers false on iOS and in a debug build, and true otherwise,
  // whatever the identifier.
  _playerPrivacyData = std::make_shared<PrivacyData>(isIos, false, false, std::make_shared<std::map<int, bool>>());
}

engine::Task<> PrivacyManager::ReOpenCmpFlow() {
  if (!_checkTool) co_return;
  _playerPrivacyData = co_await _checkTool->LoadAndShowCmpFlow(SDKInitialize::ATPList);
  SetOpt();
}

void PrivacyManager::SetOpt() {
  auto initializers = SDKInitialize::SDKInitializers;
  if (!initializers) return;
  for (const engine::Ref<SDKInitializer>& initializer : *initializers) {
    engine::Debug::Log(
        fmt::format("{0} Opt is {1}", initializer->GetName(), IsOptIn(initializer->GetATPID()) ? "True" : "False"));
    if (IsOptIn(initializer->GetATPID()))
      initializer->OptIn();
    else
      initializer->OptOut();
  }
}

bool PrivacyManager::IsOptIn(int atpID) { return _playerPrivacyData && _playerPrivacyData->IsOptIn(atpID); }
bool PrivacyManager::IsIos() { return _playerPrivacyData && _playerPrivacyData->IsIos; }
bool PrivacyManager::IsGDPRUser() { return _playerPrivacyData && _playerPrivacyData->IsGDPRUser; }
bool PrivacyManager::IsEUUser() { return IsGDPRUser(); }
bool PrivacyManager::IsCalifolniaUser() { return IsGDPRUser(); }
bool PrivacyManager::IsRequireOptCheck() { return IsGDPRUser(); }
bool PrivacyManager::IsRequireAtt() { return IsIos(); }

}  // namespace Tollovin::SDKManagement::Runtime
