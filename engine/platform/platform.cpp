#include "engine/platform/platform.h"

namespace engine {

namespace {

PlatformModule& State() { return World::Current().GetModule<PlatformModule>(); }
}  // namespace

NetworkReachability Network::InternetReachability() { return State().reachability; }
void Network::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }
bool Network::IsReachable() { return State().reachability != NetworkReachability::NotReachable; }
void Network::SetReachable(bool reachable) {
  State().reachability =
      reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

RuntimePlatform Platform::Id() { return State().platform; }
void Platform::SetId(RuntimePlatform platform) { State().platform = platform; }
bool Platform::IsDebugBuild() { return State().debugBuild; }
void Platform::SetDebugBuild(bool debugBuild) { State().debugBuild = debugBuild; }

}  // namespace engine
