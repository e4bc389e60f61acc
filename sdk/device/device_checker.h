#pragma once
// The device's country code and default time-zone identifier, asked of the
// Android platform through the Java bridge on every call (nothing is kept),
// and passed on as the platform gives them. Every failure reaches the
// caller: a null step as NullReferenceException, a Java-side one as
// AndroidJavaException.
#include <string>

namespace Tollovin::SDKManagement::Runtime {

class DeviceChecker {
 public:
  DeviceChecker() = delete;
  static std::string GetDeviceCountry() { return GetCountryAndroid(); }
  static std::string GetDeviceTimeZone() { return GetTimeZoneAndroid(); }

 private:
  static std::string GetCountryAndroid();
  static std::string GetTimeZoneAndroid();
};

}  // namespace Tollovin::SDKManagement::Runtime
