/*
 * Reads two device settings by chains of Java calls, where each object returned is the receiver of
 * the next call and the last one yields a string.
 */
#include "sdk/device/device_checker.h"

#include "engine/platform/java_bridge.h"

namespace Tollovin::SDKManagement::Runtime {

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;

// The region of the configured locale, such as US for en_US, not the device's location; empty when
// the locale names no region.
std::string DeviceChecker::GetCountryAndroid() {
  AndroidJavaClass player(engine::kAndroidPlayerClass);
  AndroidJavaObject activity = player.GetStatic<AndroidJavaObject>("currentActivity");
  AndroidJavaObject context = activity.Call<AndroidJavaObject>("getApplicationContext");
  AndroidJavaObject resources = context.Call<AndroidJavaObject>("getResources");
  AndroidJavaObject configuration = resources.Call<AndroidJavaObject>("getConfiguration");
  AndroidJavaObject locale = configuration.Get<AndroidJavaObject>("locale");
  return locale.Call<std::string>("getCountry");
}

std::string DeviceChecker::GetTimeZoneAndroid() {
  AndroidJavaClass timeZone("java.util.TimeZone");
  AndroidJavaObject zone = timeZone.CallStatic<AndroidJavaObject>("getDefault");
  return zone.Call<std::string>("getID");
}

}  // namespace Tollovin::SDKManagement::Runtime
