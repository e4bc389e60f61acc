#pragma once
// A stored marker that the user accepted the privacy notice.
#include <string>

namespace Tollovin::SDKManagement::Runtime {

class PrivacyDataManager {
 public:
  PrivacyDataManager() = delete;
  // Stores 1 under the marker's key; the preferences are written out later,
  // as they always are.
  static void SetInit();
  // The key is present, whatever its value and type.
  static bool IsPrivacyAccepted();

 private:
  static inline const std::string _initKey = "priv_accept";
};

}  // namespace Tollovin::SDKManagement::Runtime
