#pragma once
// The physics module's public face: the data of contact callbacks and the
// ray queries. Components are in rigidbody.h and collider.h.
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class GameObject;

struct ContactPoint {
  // World position, midway between the two surfaces.
  Vector3 point{0, 0, 0};
  // Unit normal pointing from the other collider towards the receiver's.
  Vector3 normal{0, 0, 0};
  // Distance between the surfaces; negative while they overlap.
  float separation = 0;
  // The receiver's collider (one of its parts, for a compound body) and the
  // other one.
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a behaviour's OnCollisionEnter receives; everything is about the
// OTHER side of the contact. Valid during the call only.
struct Collision {
  Collider* collider = nullptr;
  // The other collider's own object.
  GameObject* gameObject = nullptr;
  // The body the other collider is part of; nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
  // The other side's velocity minus the receiver's, at the start of the step
  // in which the contact began.
  Vector3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  Vector3 point{0, 0, 0};
  // The surface normal at the point, facing the ray's origin.
  Vector3 normal{0, 0, 0};
  // From the ray's origin to the point.
  float distance = 0;
  Collider* collider = nullptr;
};

// Queries on the running world's physics. They see every change made since
// the last step (colliders added, removed or moved by code).
struct Physics {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Acts on every dynamic body that uses gravity.
  static constexpr Vector3 kGravity{0, -9.81f, 0};

  // The nearest collider along the ray within maxDistance. A ray that starts
  // inside a collider does not hit that one. Triggers are hit unless
  // hitTriggers is false. A zero direction hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      bool hitTriggers = true);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity, bool hitTriggers = true);
};

}  // namespace engine
