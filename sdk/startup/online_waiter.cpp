/*
 * Holds its caller back while the platform reports no network, by polling the reachability state;
 * when the first query already finds a network, it completes without a delay.
 */
#include "sdk/startup/online_waiter.h"

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace Tollovin::SDKManagement::Runtime {

engine::Task<> OnlineWaiter::WaitOnline() {
  while (engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("___Offline...Recconecting");
    co_await engine::RealtimeDelay(0.1);
  }
}

}  // namespace Tollovin::SDKManagement::Runtime
