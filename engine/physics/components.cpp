/*
 * Links the physics components to the PhysicsModule and works out what it reads from them: shapes,
 * attached bodies and pending pushes. OnEnable adds a component to its world's module, which sets
 * physics_ until removal or shutdown. While physics_ is null, changes just stay in the fields and
 * are read once the component is added.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"

namespace engine {

// --------------------------------------------------------------- Rigidbody

void Rigidbody::OnEnable() { GetWorld().GetModule<PhysicsModule>().Add(*this); }
void Rigidbody::OnDisable() {
  if (physics_) physics_->Remove(*this);
}

void Rigidbody::Changed() {
  if (physics_) physics_->Changed(*this);
}
void Rigidbody::Pushed() {
  if (physics_) physics_->Pushed(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  Pushed();
  // The floor keeps a zero mass from dividing by zero.
  const float m = std::max(mass_, 1e-7f);
  switch (mode) {
    case ForceMode::Force:
      // Calls add up until the next step uses and clears the sum, so a lasting force must be added
      // every step. A force of 10 on mass 2 adds 5.
      pendingAcceleration_ += force / m;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocityChange_ += force / m;
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  velocity_ = velocity;
  // The next step writes both velocities to the body, then adds pending velocity changes on top,
  // whichever call came first.
  velocitySet_ = true;
  Pushed();
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  angularVelocity_ = velocity;
  velocitySet_ = true;
  Pushed();
}

Vector3 Rigidbody::GetPosition() const { return GetTransform().GetPosition(); }

// ---------------------------------------------------------------- Colliders

void Collider::OnEnable() { GetWorld().GetModule<PhysicsModule>().Add(*this); }
void Collider::OnDisable() {
  if (physics_) physics_->Remove(*this);
}

void Collider::Changed() {
  if (physics_) physics_->Changed(*this);
}

// Climbs from the collider's own object to the root; a body without physics_ is disabled and is
// passed over.
Rigidbody* Collider::GetAttachedRigidbody() const {
  if (!physics_) return nullptr;
  for (const Transform* t = &GetTransform(); t; t = t->GetParent())
    for (Rigidbody* rb : t->GetGameObject().GetComponents<Rigidbody>())
      if (rb->physics_) return rb;
  return nullptr;
}

Collider::Shape BoxCollider::ScaledShape(const Vector3& scale) const {
  Shape s;
  s.kind = Shape::Box;
  // A size of (2, 4, 6) at scale 1 gives (1, 2, 3); negative sizes count as positive.
  s.halfExtents = glm::abs(size_ * scale) * 0.5f;
  return s;
}

Collider::Shape SphereCollider::ScaledShape(const Vector3& scale) const {
  Shape s;
  s.kind = Shape::Sphere;
  // Radius 0.5 at scale (1, 3, 2) gives 1.5.
  s.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
  return s;
}

Collider::Shape CapsuleCollider::ScaledShape(const Vector3& scale) const {
  Shape s;
  s.kind = Shape::Capsule;
  s.radius = std::abs(radius_) * std::max(scale.x, scale.z);
  // Radius 0.5 and height 2 at scale (2, 1, 1) give 1 and 2: the caps meet, leaving a sphere.
  s.height = std::abs(height_) * scale.y;
  return s;
}

// ------------------------------------------------------------------- joints

void Joint::OnEnable() { GetWorld().GetModule<PhysicsModule>().Add(*this); }
void Joint::OnDisable() {
  if (physics_) physics_->Remove(*this);
}
void Joint::Changed() {
  // The module also drops the joint's frames and takes them anew from the current poses, so a
  // hinge's angle 0 moves to where the body is now.
  if (physics_) physics_->Changed(*this);
}

// ------------------------------------------------------------------ queries

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      bool hitTriggers) {
  // `hit` is written only when something is struck.
  return World::Current().GetModule<PhysicsModule>().Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            bool hitTriggers) {
  return World::Current().GetModule<PhysicsModule>().RaycastAll(origin, direction, maxDistance, hitTriggers);
}

}  // namespace engine
