#pragma once
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"

namespace engine {

// The world's physics simulation, over a Bullet discrete dynamics world.
//
// Each fixed step of the frame loop (after the behaviours' FixedUpdate) it
//   1. takes in what changed since the last step: colliders and bodies that
//      joined or left, shapes and scales, parts that moved within their body,
//      mass, kinematic and gravity flags;
//   2. moves static colliders, triggers and kinematic bodies to their
//      transforms, and dynamic bodies whose transform code has moved;
//   3. applies the forces and velocity changes added since the last step,
//      runs exactly one simulation step of the fixed step's length, and
//      writes the dynamic bodies' poses to their transforms;
//   4. calls OnCollisionEnter for every pair of colliders that came into
//      contact in this step, then OnTriggerStay for every pair in which a
//      trigger touches another collider, on both sides.
// Two colliders count as touching from the moment their surfaces come within
// Bullet's contact margin (about 0.02 units) of each other. Contacts are
// found before the step moves the bodies, so they describe the poses the
// step started from.
//
// Callbacks go to every behaviour of the collider's object and, for a part
// of a compound body, of the body's object too, whether or not the behaviour
// is enabled. Behaviours (or objects) already marked for destruction get no
// more callbacks, nor do colliders that left the simulation during earlier
// callbacks of the same step. Pairs need a rigid body on at least one side;
// collisions need a dynamic (not kinematic) one.
class PhysicsModule : public WorldModule {
 public:
  explicit PhysicsModule(World& world);
  ~PhysicsModule() override;

  void OnFixedStep() override;
  void OnShutdown() override;

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, bool hitTriggers);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     bool hitTriggers);

  // Components join when they become active and enabled and leave when they
  // stop being so (also when destroyed).
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Joint& joint);
  void Remove(Joint& joint);
  // Changes that code made to a component's fields, taken in before the
  // next step or query.
  void Changed(Collider& collider);
  void Changed(Rigidbody& body);
  void Changed(Joint& joint);
  // Forces or velocities for the next step.
  void Pushed(Rigidbody& body);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
