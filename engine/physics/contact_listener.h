#pragma once

namespace engine {

class Collider;
struct Collision;

// The contact callbacks. A behaviour that wants to hear about contacts
// derives from this as well as from its behaviour base; the physics module
// calls every listener on the collider's object (and, for a part of a
// compound body, on the body's object), enabled or not, unless it is marked
// for destruction.
class ContactListener {
 public:
  virtual ~ContactListener() = default;
  // Once when a collision between two solid colliders begins, and again
  // after they part and touch anew.
  virtual void OnCollisionEnter(const Collision& collision) {}
  // Every physics step in which a trigger overlaps another collider, on
  // both sides.
  virtual void OnTriggerStay(Collider& other) {}
};

}  // namespace engine
