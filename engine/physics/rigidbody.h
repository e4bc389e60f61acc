#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class PhysicsModule;

// How AddForce's vector changes the velocity over the next physics step
// (dt = the fixed step, m = mass):
//   Force          dv = F * dt / m   (continuous, mass-dependent)
//   Acceleration   dv = a * dt       (continuous, ignores mass)
//   Impulse        dv = J / m        (instant, mass-dependent)
//   VelocityChange dv = v            (instant, ignores mass)
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A body simulated by the physics module. Its colliders are those on its own
// object and on descendants that carry no rigid body of their own (one
// compound body); its centre of mass is the object's origin.
//
// It takes part while it is active and enabled. When it is disabled or
// destroyed it leaves the simulation and its colliders stay behind as parts
// of the nearest enabled rigid body above them, or as static colliders.
class Rigidbody : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Rigidbody>& t) {
    t.Base<Behaviour>()
        .Field("mass", &Rigidbody::mass_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("useGravity", &Rigidbody::useGravity_);
  }

  // Kilograms; values below 1e-7 are treated as 1e-7.
  float GetMass() const { return mass_; }
  void SetMass(float mass) {
    mass_ = mass;
    Changed();
  }
  // A kinematic body is moved only through its transform: forces and
  // gravity do not act on it, but it pushes dynamic bodies it moves into.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    Changed();
  }
  bool GetUseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) {
    useGravity_ = use;
    Changed();
  }

  // Forces pile up until the next physics step, act during that one step
  // and are then cleared. The frame loop runs its fixed steps before the
  // frame's Update, so a force added in Update acts in the next frame that
  // has a step; a frame without a step passes its forces on, and a frame
  // with two steps gives them all to the first. Ignored on kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  // World units per second, as of the last step or the last set.
  Vector3 GetVelocity() const { return velocity_; }
  void SetVelocity(const Vector3& velocity);
  // Radians per second about each world axis.
  Vector3 GetAngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vector3& velocity);
  // The body's world position (that of its transform).
  Vector3 GetPosition() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override { Changed(); }

 private:
  // Tells the physics module that mass or flags may have changed.
  void Changed();
  // Tells it that forces or velocities wait for the next step.
  void Pushed();
  friend class PhysicsModule;
  friend class Collider;
  float mass_ = 1;
  bool isKinematic_ = false;
  bool useGravity_ = true;

  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  // Set by code since the last step; the step starts from these values.
  bool velocitySet_ = false;
  // Pending for the next step: continuous acceleration and instant
  // velocity change.
  Vector3 pendingAcceleration_{0, 0, 0};
  Vector3 pendingVelocityChange_{0, 0, 0};
  // Set while the body takes part in the simulation.
  PhysicsModule* physics_ = nullptr;
};

}  // namespace engine
