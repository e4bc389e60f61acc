#pragma once
// The start-up and SDK-management package. Members that only the package
// itself calls are private and opened to the package's classes by
// friendship; PackageAccess, which the package never defines, is the door
// its tests use.
namespace Tollovin::SDKManagement::Runtime {

class SDKLoadSceneManager;
class SDKInitialize;
class PrivacyManager;
class AnalyticsManager;
class MobileAdsManager;
struct PackageAccess;

}  // namespace Tollovin::SDKManagement::Runtime
