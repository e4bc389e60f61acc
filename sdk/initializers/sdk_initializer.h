#pragma once
// An outside SDK that is set up at launch: a data asset of a class derived
// from this one, placed in the resource folder "Initialize".
#include "engine/async/task.h"
#include "engine/core/asset.h"
#include "engine/core/registry.h"

namespace Tollovin::SDKManagement::Runtime {

class SDKInitializer : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<SDKInitializer>& t) { t.Base<engine::ScriptableObject>(); }

  // Sets the SDK up; `isOptIn` says whether the user's consent allows its
  // opted-in mode. The task completes when the SDK is ready.
  virtual engine::Task<> Initialize(bool isOptIn) = 0;
  virtual void OptIn() = 0;
  virtual void OptOut() = 0;
  // The key under which the consent state answers for this SDK; -1 gives
  // none of its own.
  virtual int GetATPID() { return -1; }

 protected:
  SDKInitializer() = default;
};

}  // namespace Tollovin::SDKManagement::Runtime
