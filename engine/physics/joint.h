#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class PhysicsModule;

// Ties the rigid body on its own object to a connected body, or to the world
// when none is set. The anchor is a point in the object's local space; the
// connected side's frame is fixed from the two bodies' poses when the joint
// first takes hold, so the bodies keep the placement they had then.
//
// A joint acts while it is active and enabled, its own body and its
// connected body take part in the simulation and at least one of them is
// dynamic. It follows them out and back in: a body disabled, destroyed or
// made kinematic (with a kinematic partner) leaves the joint idle until it
// returns. The two bodies do not collide with each other unless
// enableCollision is set.
class Joint : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Joint>& t) {
    t.Base<Behaviour>()
        .Field("connectedBody", &Joint::connectedBody_)
        .Field("anchor", &Joint::anchor_)
        .Field("enableCollision", &Joint::enableCollision_);
  }

  // nullptr for the world (also once the connected body is destroyed).
  Rigidbody* GetConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Ref<Rigidbody>(body);
    Changed();
  }
  Vector3 GetAnchor() const { return anchor_; }
  void SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    Changed();
  }
  bool GetEnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override { Changed(); }

 protected:
  // Tells the physics module to build the joint again from its fields.
  void Changed();

 private:
  friend class PhysicsModule;
  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_{0, 0, 0};
  bool enableCollision_ = false;
  PhysicsModule* physics_ = nullptr;
};

// Turns about one axis through the anchor. The angle is the body's turn
// about the axis (right-handed, in degrees) relative to the connected side,
// 0 where the joint took hold; with useLimits it stays within
// minAngle..maxAngle.
class HingeJoint : public Joint {
 public:
  static void Reflect(TypeBuilder<HingeJoint>& t) {
    t.Base<Joint>()
        .Field("axis", &HingeJoint::axis_)
        .Field("useLimits", &HingeJoint::useLimits_)
        .Field("minAngle", &HingeJoint::minAngle_)
        .Field("maxAngle", &HingeJoint::maxAngle_);
  }
  // In the object's local space.
  Vector3 GetAxis() const { return axis_; }
  void SetAxis(const Vector3& axis) {
    axis_ = axis;
    Changed();
  }
  bool GetUseLimits() const { return useLimits_; }
  float GetMinAngle() const { return minAngle_; }
  float GetMaxAngle() const { return maxAngle_; }
  void SetLimits(bool use, float minAngle, float maxAngle) {
    useLimits_ = use;
    minAngle_ = minAngle;
    maxAngle_ = maxAngle;
    Changed();
  }

 private:
  Vector3 axis_{1, 0, 0};
  bool useLimits_ = false;
  float minAngle_ = 0;
  float maxAngle_ = 0;
};

// A ball joint for limbs: the axis (the twist axis, in the object's local
// space) may swing away from where it was by up to swingLimit degrees in any
// direction, and twist about itself by up to twistLimit degrees either way.
class ConeTwistJoint : public Joint {
 public:
  static void Reflect(TypeBuilder<ConeTwistJoint>& t) {
    t.Base<Joint>()
        .Field("axis", &ConeTwistJoint::axis_)
        .Field("swingLimit", &ConeTwistJoint::swingLimit_)
        .Field("twistLimit", &ConeTwistJoint::twistLimit_);
  }
  Vector3 GetAxis() const { return axis_; }
  void SetAxis(const Vector3& axis) {
    axis_ = axis;
    Changed();
  }
  float GetSwingLimit() const { return swingLimit_; }
  float GetTwistLimit() const { return twistLimit_; }
  void SetLimits(float swing, float twist) {
    swingLimit_ = swing;
    twistLimit_ = twist;
    Changed();
  }

 private:
  Vector3 axis_{1, 0, 0};
  float swingLimit_ = 45;
  float twistLimit_ = 45;
};

// Holds the body where it was relative to the connected side.
class FixedJoint : public Joint {
 public:
  static void Reflect(TypeBuilder<FixedJoint>& t) { t.Base<Joint>(); }
};

}  // namespace engine
