#pragma once
// What the device reports about itself: network reachability, the platform
// id and whether this is a development build. Each world has its own values.
//
// Reachability comes from the first of these that is set: an override from
// the driver or a test (Network::Set...), the project settings' "network",
// then either a probe of the host's network interfaces (window runs turn it
// on) or, without the probe, online (headless runs and tests, so that a
// machine without a network never holds up what waits for one).
//
// The platform id and the development-build flag come from the build
// options PROTOPLAY_PLATFORM and PROTOPLAY_DEVELOPMENT_BUILD where they were
// given, else from the project settings, else Android and a release build.
#include <optional>

#include "engine/core/world.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The platform codes the system compares against.
enum class RuntimePlatform : int { IPhonePlayer = 8, Android = 11 };

class PlatformModule : public WorldModule {
 public:
  explicit PlatformModule(World&);

  NetworkReachability Reachability() const;
  std::optional<NetworkReachability> driverOverride;
  std::optional<NetworkReachability> settingsOverride;
  bool probeHost = false;

  RuntimePlatform platform;
  bool debugBuild;
  // Set when a build option fixed the value; the settings file then leaves
  // it alone.
  const bool platformFromBuild;
  const bool debugBuildFromBuild;
};

// Asks the host now: a local area network when an interface other than the
// loopback is up and has an address, else not reachable.
NetworkReachability ProbeHostNetwork();

struct Network {
  // Asked afresh on every call.
  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
  // Any answer but NotReachable.
  static bool IsReachable();
  // Online is reachability through a local area network.
  static void SetReachable(bool reachable);
};

struct Platform {
  static RuntimePlatform Id();
  static void SetId(RuntimePlatform platform);
  // The development-build flag.
  static bool IsDebugBuild();
  static void SetDebugBuild(bool debugBuild);
};

}  // namespace engine
