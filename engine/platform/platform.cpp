/*
 * Holds network reachability, platform id and development flag for each world and answers the
 * static Network and Platform calls from them. Build options become compile-time constants that
 * give every new module its starting values. Reachability is worked out again on each query, while
 * the other two are simply stored.
 */
#include "engine/platform/platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

namespace {

PlatformModule& State() { return World::Current().GetModule<PlatformModule>(); }

#ifdef PROTOPLAY_PLATFORM_ID
constexpr bool kPlatformFromBuild = true;
constexpr RuntimePlatform kPlatform = static_cast<RuntimePlatform>(PROTOPLAY_PLATFORM_ID);
#else
constexpr bool kPlatformFromBuild = false;
constexpr RuntimePlatform kPlatform = RuntimePlatform::Android;
#endif
#ifdef PROTOPLAY_DEVELOPMENT_BUILD
constexpr bool kDebugFromBuild = true;
constexpr bool kDebugBuild = PROTOPLAY_DEVELOPMENT_BUILD != 0;
#else
constexpr bool kDebugFromBuild = false;
constexpr bool kDebugBuild = false;
#endif
}  // namespace

PlatformModule::PlatformModule(World&)
    : platform(kPlatform),
      debugBuild(kDebugBuild),
      platformFromBuild(kPlatformFromBuild),
      debugBuildFromBuild(kDebugFromBuild) {}

// An override counts as soon as it holds a value, so one set to NotReachable also wins over
// everything after it.
NetworkReachability PlatformModule::Reachability() const {
  if (driverOverride) return *driverOverride;
  if (settingsOverride) return *settingsOverride;
  return probeHost ? ProbeHostNetwork() : NetworkReachability::ReachableViaLocalAreaNetwork;
}

// One suitable interface is enough, so the walk stops at the first. If the list cannot be had, the
// answer is not reachable.
NetworkReachability ProbeHostNetwork() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // An entry may come without an address, so the null test must precede the read of the family
    // below.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    const int family = a->ifa_addr->sa_family;
    // The list can hold other address families too, such as link-layer ones; only IPv4 and IPv6
    // count.
    found = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Network::InternetReachability() { return State().Reachability(); }
void Network::SetInternetReachability(NetworkReachability reachability) { State().driverOverride = reachability; }
bool Network::IsReachable() { return InternetReachability() != NetworkReachability::NotReachable; }
void Network::SetReachable(bool reachable) {
  SetInternetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                    : NetworkReachability::NotReachable);
}

RuntimePlatform Platform::Id() { return State().platform; }
// Replaces the value even where a build option had fixed it.
void Platform::SetId(RuntimePlatform platform) { State().platform = platform; }
bool Platform::IsDebugBuild() { return State().debugBuild; }
void Platform::SetDebugBuild(bool debugBuild) { State().debugBuild = debugBuild; }

}  // namespace engine
