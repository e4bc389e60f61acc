#pragma once
// What the device reports about itself: network reachability, the platform
// id and whether this is a development build. Each world has its own values
// (defaults: online, Android, release build); tests and the command-line
// driver set them.
#include "engine/core/world.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The platform codes the system compares against.
enum class RuntimePlatform : int { IPhonePlayer = 8, Android = 11 };

class PlatformModule : public WorldModule {
 public:
  explicit PlatformModule(World&) {}
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  RuntimePlatform platform = RuntimePlatform::Android;
  bool debugBuild = false;
};

struct Network {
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
