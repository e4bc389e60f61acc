#pragma once
#include "engine/async/task.h"

namespace Tollovin::SDKManagement::Runtime {

class OnlineWaiter {
 public:
  OnlineWaiter() = delete;
  // Completes once the network is reachable, asking again every 0.1 s of
  // real time for as long as it takes; never fails.
  static engine::Task<> WaitOnline();
};

}  // namespace Tollovin::SDKManagement::Runtime
