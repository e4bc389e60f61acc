/*
 * Keeps the acceptance marker in the player preferences, where the presence of one key is the
 * whole answer.
 */
#include "sdk/privacy/privacy_data_manager.h"

#include "engine/platform/player_prefs.h"

namespace Tollovin::SDKManagement::Runtime {

void PrivacyDataManager::SetInit() { engine::PlayerPrefs::SetInt(_initKey, 1); }

bool PrivacyDataManager::IsPrivacyAccepted() { return engine::PlayerPrefs::HasKey(_initKey); }

}  // namespace Tollovin::SDKManagement::Runtime
