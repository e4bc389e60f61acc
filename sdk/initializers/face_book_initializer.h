#pragma once
// The social network's SDK set up at launch, and the social and ad
// networks' SDKs switched between the opted-in and opted-out modes that the
// user's consent gives. The SDK reads its own configuration; nothing is
// passed to it from here.
#include "engine/async/task.h"
#include "engine/core/registry.h"
#include "sdk/initializers/sdk_initializer.h"

class FaceBookInitializer : public Tollovin::SDKManagement::Runtime::SDKInitializer {
 public:
  FaceBookInitializer() = default;
  static void Reflect(engine::TypeBuilder<FaceBookInitializer>& t);

  // Completes at the first test, every 0.1 s of real time, that finds the
  // SDK's completion callback has run: no limit, so start-up waits for it.
  engine::Task<> Initialize(bool isOptIn) override;
  void OptIn() override;
  void OptOut() override;
  int GetATPID() override { return 89; }
};
