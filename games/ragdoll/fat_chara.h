#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/physics.h"

// On the runner's main body: the first collision with an object tagged
// exactly "Obstacle" kills the runner, and this component goes with it, so
// later contacts do nothing. With no Fat loaded, such a contact fails with a
// NullReferenceException naming both objects (the engine logs it as an
// error) and this component stays, to try again on the next obstacle.
class FatChara : public engine::MonoBehaviour, public engine::ContactListener {
 public:
  static void Reflect(engine::TypeBuilder<FatChara>& t) { t.Base<engine::MonoBehaviour>(); }

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
