#pragma once
// The consent state: one consent record for the whole application and the
// consent tool that produced it. Start-up builds the record once the
// initialisers are loaded; SDK initialisation asks it, per consent
// identifier, whether an SDK may run opted in.
#include <map>
#include <memory>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "sdk/package.h"

namespace Tollovin::SDKManagement::Runtime {

class PrivacyCheckTool;

class PrivacyManager {
 public:
  PrivacyManager() = delete;

  class PrivacyData {
   public:
    // Keeps the caller's map itself, not a copy.
    PrivacyData(bool isIos, bool isGDPRUser, bool isATTAuthorized,
                std::shared_ptr<std::map<int, bool>> additionalConsentStatus);

    // On iOS only the tracking authorisation counts; elsewhere a user outside
    // the GDPR is opted in, except in a development build, which like a GDPR
    // user follows the map alone (no entry: not opted in).
    bool IsOptIn(int atpID) const;

    bool IsIos;
    bool IsGDPRUser;
    bool IsATTAuthorized;
    std::shared_ptr<std::map<int, bool>> AdditionalConsentStatus;
  };

  // Shows the consent tool's flow again, stores the record it answers and
  // switches every initialiser to its new mode. Without a tool (or with a
  // destroyed one) it completes at once and changes nothing.
  static engine::Task<> ReOpenCmpFlow();

  // Without a record (before start-up built one, or from a tool that gave
  // none) nothing is known of the user's consent, and these answer false.
  static bool IsIos();
  static bool IsGDPRUser();
  [[deprecated("IsEUUser is deprecated, please use IsGDPRUser instead.")]] static bool IsEUUser();
  [[deprecated("IsCalifolniaUser is deprecated, please use IsGDPRUser instead.")]] static bool IsCalifolniaUser();
  [[deprecated("IsRequireOptCheck is deprecated, please use IsGDPRUser instead.")]] static bool IsRequireOptCheck();
  [[deprecated("IsRequireAtt is deprecated, please use IsIos instead.")]] static bool IsRequireAtt();

 private:
  friend class SDKLoadSceneManager;
  friend class SDKInitialize;
  friend struct PackageAccess;

  // Takes the first tool of the resource folder "Privacy" and asks it for
  // the record of SDKInitialize::ATPList; without one, stores the fallback
  // record (iOS by the platform id, no GDPR, no tracking authorisation, an
  // empty map) and has completed when it returns.
  static engine::Task<> Initialize();
  static bool IsOptIn(int atpID);
  // Logs and applies each initialiser's mode, in list order.
  static void SetOpt();

  static inline std::shared_ptr<PrivacyData> _playerPrivacyData;
  static inline engine::Ref<PrivacyCheckTool> _checkTool;
};

}  // namespace Tollovin::SDKManagement::Runtime
