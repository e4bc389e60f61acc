#pragma once

namespace Tollovin::SDKManagement::Runtime {

// Whether a tracking-authorisation prompt is required: never, here.
class AttChecker {
 public:
  AttChecker() = delete;
  static bool AttRequired() { return false; }
};

}  // namespace Tollovin::SDKManagement::Runtime
