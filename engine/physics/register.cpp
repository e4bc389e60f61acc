/*
 * Registers the physics module and the body, collider and joint types with the engine, each type
 * under a string name. The names are literals separate from the C++ identifiers, so renaming a
 * class does not change its registered name.
 */
#include "engine/physics/register.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void RegisterPhysics() {
  RegisterModule<PhysicsModule>("physics", 10);
  RegisterType<Rigidbody>("Rigidbody");
  RegisterType<Collider>("Collider");
  RegisterType<BoxCollider>("BoxCollider");
  RegisterType<SphereCollider>("SphereCollider");
  RegisterType<CapsuleCollider>("CapsuleCollider");
  RegisterType<Joint>("Joint");
  RegisterType<HingeJoint>("HingeJoint");
  RegisterType<ConeTwistJoint>("ConeTwistJoint");
  RegisterType<FixedJoint>("FixedJoint");
}

}  // namespace engine
