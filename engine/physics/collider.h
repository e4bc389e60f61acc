#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class PhysicsModule;
class Rigidbody;

// A collision shape for the physics module. Sizes are in the object's local
// units and scale with its transform's lossy scale; `center` is a point in
// the object's local space.
//
// A collider takes part while it is active and enabled. It belongs to the
// nearest enabled rigid body on its own object or above it; without one it
// is static. A trigger does not push: it reports overlaps instead of
// collisions.
class Collider : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Collider>& t) {
    t.Base<Behaviour>().Field("center", &Collider::center_).Field("isTrigger", &Collider::isTrigger_);
  }

  Vector3 GetCenter() const { return center_; }
  void SetCenter(const Vector3& center) {
    center_ = center;
    Changed();
  }
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    Changed();
  }
  // The rigid body this collider is part of; nullptr for a static collider
  // and for a collider that does not take part.
  Rigidbody* GetAttachedRigidbody() const;

  // The shape in world units for a given lossy scale (each component taken
  // as its absolute value).
  struct Shape {
    enum Kind { Box, Sphere, Capsule } kind = Box;
    Vector3 halfExtents{0, 0, 0};  // Box
    float radius = 0;              // Sphere, Capsule
    float height = 0;              // Capsule: end to end along the local Y axis, caps included
    bool operator==(const Shape&) const = default;
  };
  virtual Shape ScaledShape(const Vector3& scale) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override { Changed(); }

 protected:
  // Tells the physics module that the shape may have changed.
  void Changed();

 private:
  friend class PhysicsModule;
  Vector3 center_{0, 0, 0};
  bool isTrigger_ = false;
  PhysicsModule* physics_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<BoxCollider>& t) { t.Base<Collider>().Field("size", &BoxCollider::size_); }
  Vector3 GetSize() const { return size_; }
  void SetSize(const Vector3& size) {
    size_ = size;
    Changed();
  }
  Shape ScaledShape(const Vector3& scale) const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<SphereCollider>& t) { t.Base<Collider>().Field("radius", &SphereCollider::radius_); }
  float GetRadius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    Changed();
  }
  // The radius scales with the largest axis of the scale.
  Shape ScaledShape(const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
};

// Upright along the object's local Y axis.
class CapsuleCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>().Field("radius", &CapsuleCollider::radius_).Field("height", &CapsuleCollider::height_);
  }
  float GetRadius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    Changed();
  }
  float GetHeight() const { return height_; }
  void SetHeight(float height) {
    height_ = height;
    Changed();
  }
  // The radius scales with the larger of the X and Z scales, the height with
  // the Y scale; a height below twice the radius gives a sphere.
  Shape ScaledShape(const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
};

}  // namespace engine
