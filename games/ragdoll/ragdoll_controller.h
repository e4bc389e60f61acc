#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

// The ragdoll switch, on the root of a ragdoll's hierarchy. It starts before
// the other components of its scene so that a runner's start finds the parts
// already collected.
class RagdollController : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<RagdollController>& t);

  // true hands every part to physics (colliders on, bodies dynamic); false
  // freezes them (colliders off, bodies kinematic). Parts destroyed since
  // they were collected are passed over.
  void SetRagdoll(bool value);
  // An instant, mass-dependent impulse on every collected body.
  void SetForce(engine::Vector3 v);

  // Scene data may fill these; Start replaces both with the colliders and
  // bodies on this object and its active descendants, in hierarchy order.
  std::vector<engine::Ref<engine::Collider>> _colliders;
  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;

 protected:
  void Start() override;
};
