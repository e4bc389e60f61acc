#include "engine/physics/physics_module.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/core/game_object.h"

namespace engine {

namespace {

// The engine's default surface: friction 0.6, no bounce.
constexpr float kFriction = 0.6f;
// Bodies slower than this (units and radians per second) for two seconds
// fall asleep until something touches or pushes them.
constexpr float kSleepThreshold = 0.1f;
constexpr float kMinMass = 1e-7f;
// Shapes thinner than this are thickened to it.
constexpr float kMinExtent = 1e-4f;
// Bullet keeps this much of a box inside its surface for robust contacts.
constexpr float kBoxMargin = 0.04f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation = IdentityRotation();
  btTransform ToBt() const { return btTransform(engine::ToBt(rotation), engine::ToBt(position)); }
  bool operator==(const Pose&) const = default;
};

Pose BodyPose(const Transform& t) { return {t.GetPosition(), t.GetRotation()}; }
// A collider's shape frame: its centre, turned with its object.
Pose ShapePose(const Collider& c) {
  const Transform& t = c.GetTransform();
  return {t.TransformPoint(c.GetCenter()), t.GetRotation()};
}

// A part's shape frame in its body's frame, from the local placements in
// between: exact, so it changes only when code changes them, however far the
// body travels.
Pose PartPose(const Collider& c, const Transform& body) {
  Pose p{c.GetCenter(), IdentityRotation()};
  for (const Transform* t = &c.GetTransform(); t != &body; t = t->GetParent()) {
    p.position = t->GetLocalPosition() + t->GetLocalRotation() * (t->GetLocalScale() * p.position);
    p.rotation = t->GetLocalRotation() * p.rotation;
  }
  p.position *= body.GetLossyScale();
  return p;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s) {
  switch (s.kind) {
    case Collider::Shape::Box: {
      const Vector3 half = glm::max(s.halfExtents, Vector3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case Collider::Shape::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, s.height - 2 * r));
    }
  }
  return nullptr;
}

bool DestroyPending(const Component& c) {
  if (c.IsDestroyPending()) return true;
  for (const Transform* t = &c.GetTransform(); t; t = t->GetParent())
    if (t->GetGameObject().IsDestroyPending()) return true;
  return false;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.GetParent(); p; p = p->GetParent()) ++d;
  return d;
}

}  // namespace

struct BodyRec;
struct ColliderRec;

// What a Bullet object stands for: a body (its compound of solid parts), or a
// collider with an object of its own (a static collider or a body's trigger).
struct Tag {
  BodyRec* body = nullptr;
  ColliderRec* loose = nullptr;
};

struct ColliderRec {
  Collider* collider = nullptr;
  Ref<Collider> ref;
  // As last built: the owner, the shape and, for a solid part, its pose in
  // the owner's frame.
  bool built = false;
  BodyRec* owner = nullptr;
  Collider::Shape shape;
  bool trigger = false;
  Pose relative;
  std::unique_ptr<btCollisionShape> btShape;
  // Static colliders and triggers have an object of their own; solid parts
  // are children of their body's compound.
  std::unique_ptr<btCollisionObject> object;
  Pose lastPose;
  Tag tag;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  std::vector<ColliderRec*> solid;  // compound child order
  std::vector<ColliderRec*> triggers;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool dirty = true;
  float builtMass = 0;
  bool builtKinematic = false;
  bool builtGravity = true;
  Pose lastPose;
  Vector3 stepVelocity{0, 0, 0};
  Tag tag;
};

namespace {

// Decides which Bullet objects may touch: never two parts of one body, never
// two static colliders, and two solid colliders only with a dynamic body
// among them.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Tag* t0 = TagOf(p0);
    const Tag* t1 = TagOf(p1);
    if (!t0 || !t1) return false;
    const BodyRec* b0 = t0->body ? t0->body : t0->loose->owner;
    const BodyRec* b1 = t1->body ? t1->body : t1->loose->owner;
    if (!b0 && !b1) return false;
    if (b0 == b1) return false;
    const bool trigger0 = t0->loose && t0->loose->trigger;
    const bool trigger1 = t1->loose && t1->loose->trigger;
    // A body without solid parts touches nothing.
    auto hollow = [](const Tag* t) { return t->body && t->body->solid.empty(); };
    if (hollow(t0) || hollow(t1)) return false;
    if (trigger0 || trigger1) return true;
    auto dynamic = [](const Tag* t) { return t->body && !t->body->builtKinematic; };
    return dynamic(t0) || dynamic(t1);
  }

 private:
  static const Tag* TagOf(btBroadphaseProxy* p) {
    return static_cast<const Tag*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer());
  }
};

}  // namespace

struct PhysicsModule::Impl {
  explicit Impl(World& w) : world(w) {
    dynamics.setGravity(ToBt(Physics::kGravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  }
  ~Impl() { Clear(false); }

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  // In joining order, which is the order parts are resolved in.
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const Collider*, ColliderRec*> colliderIndex;
  std::unordered_map<const Rigidbody*, BodyRec*> bodyIndex;
  // Solid pairs in contact after the last step, smaller address first.
  std::set<std::pair<const Collider*, const Collider*>> touching;

  // ------------------------------------------------------------ membership

  void AddCollider(Collider& c) {
    if (colliderIndex.count(&c)) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->ref = Ref<Collider>(&c);
    rec->tag.loose = rec.get();
    colliderIndex[&c] = rec.get();
    colliders.push_back(std::move(rec));
  }

  void RemoveCollider(Collider& c) {
    auto it = colliderIndex.find(&c);
    if (it == colliderIndex.end()) return;
    ColliderRec* rec = it->second;
    Detach(*rec);
    std::erase_if(touching, [&](const auto& p) { return p.first == &c || p.second == &c; });
    colliderIndex.erase(it);
    std::erase_if(colliders, [&](const auto& r) { return r.get() == rec; });
  }

  void AddBody(Rigidbody& rb) {
    if (bodyIndex.count(&rb)) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->tag.body = rec.get();
    bodyIndex[&rb] = rec.get();
    bodies.push_back(std::move(rec));
  }

  void RemoveBody(Rigidbody& rb) {
    auto it = bodyIndex.find(&rb);
    if (it == bodyIndex.end()) return;
    BodyRec* rec = it->second;
    TakeOut(*rec);
    // Its parts are resolved again before the next use: they join another
    // body or stand alone as static colliders.
    for (ColliderRec* part : rec->solid) part->built = false, part->owner = nullptr;
    for (ColliderRec* part : rec->triggers) {
      RemoveObject(*part);
      part->built = false;
      part->owner = nullptr;
    }
    rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0);
    bodyIndex.erase(it);
    std::erase_if(bodies, [&](const auto& r) { return r.get() == rec; });
  }

  void Clear(bool touchComponents) {
    for (auto& c : colliders) {
      RemoveObject(*c);
      if (touchComponents) c->collider->physics_ = nullptr;
    }
    for (auto& b : bodies) {
      TakeOut(*b);
      if (touchComponents) b->rb->physics_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
    colliderIndex.clear();
    bodyIndex.clear();
    touching.clear();
  }

  // ------------------------------------------------------ Bullet objects

  // Bodies resting on an object that leaves would otherwise sleep on in mid-air.
  void WakeTouching(const btCollisionObject* object) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                       : m->getBody1() == object ? m->getBody0()
                                                                 : nullptr;
      if (other) const_cast<btCollisionObject*>(other)->activate(true);
    }
  }

  void RemoveObject(ColliderRec& rec) {
    if (!rec.object) return;
    WakeTouching(rec.object.get());
    dynamics.removeCollisionObject(rec.object.get());
    rec.object.reset();
  }

  // Takes a body out of the simulation until it is rebuilt.
  void TakeOut(BodyRec& b) {
    b.dirty = true;
    if (!b.inWorld) return;
    WakeTouching(b.body.get());
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // Undoes what was built for a collider.
  void Detach(ColliderRec& rec) {
    RemoveObject(rec);
    if (BodyRec* owner = rec.owner) {
      // The compound refers to this part's shape: out with the body now.
      TakeOut(*owner);
      std::erase(owner->solid, &rec);
      std::erase(owner->triggers, &rec);
    }
    rec.owner = nullptr;
    rec.built = false;
  }

  // Brings every collider and body up to date with its component.
  void Prepare() {
    for (auto& up : colliders) {
      ColliderRec& rec = *up;
      Collider& c = *rec.collider;
      Rigidbody* rb = c.GetAttachedRigidbody();
      BodyRec* owner = rb ? bodyIndex.at(rb) : nullptr;
      const Collider::Shape shape = c.ScaledShape(glm::abs(c.GetTransform().GetLossyScale()));
      const bool trigger = c.IsTrigger();
      const Pose relative = owner && !trigger ? PartPose(c, owner->rb->GetTransform()) : Pose{};
      const bool same =
          rec.built && owner == rec.owner && shape == rec.shape && trigger == rec.trigger && relative == rec.relative;
      if (same) continue;
      Detach(rec);
      rec.btShape = MakeShape(shape);
      rec.shape = shape;
      rec.trigger = trigger;
      rec.owner = owner;
      rec.relative = relative;
      rec.built = true;
      if (owner && !trigger) {
        owner->solid.push_back(&rec);
        TakeOut(*owner);
        continue;
      }
      if (owner) owner->triggers.push_back(&rec);
      rec.object = std::make_unique<btCollisionObject>();
      rec.object->setCollisionShape(rec.btShape.get());
      rec.object->setUserPointer(&rec.tag);
      rec.object->setFriction(kFriction);
      int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
      if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      rec.object->setCollisionFlags(flags);
      rec.lastPose = ShapePose(c);
      rec.object->setWorldTransform(rec.lastPose.ToBt());
      dynamics.addCollisionObject(rec.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      rec.object->forceActivationState(DISABLE_DEACTIVATION);
    }
    for (auto& b : bodies) {
      const Rigidbody& rb = *b->rb;
      if (b->builtKinematic != rb.isKinematic_ || b->builtGravity != rb.useGravity_ ||
          b->builtMass != std::max(rb.mass_, kMinMass))
        b->dirty = true;
      if (b->dirty) Rebuild(*b);
    }
  }

  void Rebuild(BodyRec& b) {
    TakeOut(b);
    Rigidbody& rb = *b.rb;
    b.body.reset();
    b.compound.reset();
    b.empty.reset();
    btCollisionShape* shape;
    if (b.solid.empty()) {
      b.empty = std::make_unique<btEmptyShape>();
      shape = b.empty.get();
    } else {
      b.compound = std::make_unique<btCompoundShape>();
      for (ColliderRec* part : b.solid) b.compound->addChildShape(part->relative.ToBt(), part->btShape.get());
      shape = b.compound.get();
    }
    b.builtKinematic = rb.isKinematic_;
    b.builtGravity = rb.useGravity_;
    b.builtMass = std::max(rb.mass_, kMinMass);
    const float mass = b.builtKinematic ? 0 : b.builtMass;
    btVector3 inertia(0, 0, 0);
    if (!b.builtKinematic) {
      if (b.compound)
        b.compound->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (mass / 6);  // a unit cube's
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.lastPose = BodyPose(rb.GetTransform());
    info.m_startWorldTransform = b.lastPose.ToBt();
    info.m_friction = kFriction;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = kSleepThreshold;
    info.m_angularSleepingThreshold = kSleepThreshold;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    if (b.builtKinematic)
      b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.builtKinematic || !b.builtGravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    dynamics.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->setGravity(b.builtKinematic || !b.builtGravity ? btVector3(0, 0, 0) : dynamics.getGravity());
    if (b.builtKinematic) {
      b.body->forceActivationState(DISABLE_DEACTIVATION);
      rb.velocity_ = rb.angularVelocity_ = Vector3(0);
    } else {
      b.body->setLinearVelocity(ToBt(rb.velocity_));
      b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
      b.body->activate(true);
    }
    b.inWorld = true;
    b.dirty = false;
  }

  // Moves static colliders, triggers and kinematic bodies to their
  // transforms, and dynamic bodies that code has moved.
  void SyncFromTransforms() {
    for (auto& up : colliders) {
      ColliderRec& rec = *up;
      if (!rec.object) continue;
      const Pose pose = ShapePose(*rec.collider);
      if (pose == rec.lastPose) continue;
      rec.lastPose = pose;
      rec.object->setWorldTransform(pose.ToBt());
      if (!rec.owner) WakeTouching(rec.object.get());
    }
    for (auto& b : bodies) {
      const Pose pose = BodyPose(b->rb->GetTransform());
      if (pose == b->lastPose) continue;
      b->lastPose = pose;
      b->body->setWorldTransform(pose.ToBt());
      if (!b->builtKinematic) {
        b->body->setInterpolationWorldTransform(pose.ToBt());
        b->body->activate(true);
      }
    }
  }

  // ------------------------------------------------------------------ step

  void Step(float dt) {
    Prepare();
    SyncFromTransforms();
    for (auto& b : bodies) {
      Rigidbody& rb = *b->rb;
      btRigidBody& body = *b->body;
      if (!b->builtKinematic) {
        if (rb.velocitySet_) {
          body.setLinearVelocity(ToBt(rb.velocity_));
          body.setAngularVelocity(ToBt(rb.angularVelocity_));
          body.activate(true);
        }
        if (rb.pendingVelocityChange_ != Vector3(0) || rb.pendingAcceleration_ != Vector3(0)) {
          body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.pendingVelocityChange_));
          body.applyCentralForce(ToBt(rb.pendingAcceleration_) * b->builtMass);
          body.activate(true);
        }
      }
      rb.velocitySet_ = false;
      rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0);
      b->stepVelocity = FromBt(body.getLinearVelocity());
    }

    dynamics.stepSimulation(dt, 0);

    // Parents first, so a child's world pose is set against its parent's new one.
    std::vector<BodyRec*> order;
    for (auto& b : bodies)
      if (!b->builtKinematic) order.push_back(b.get());
    std::stable_sort(order.begin(), order.end(), [](BodyRec* a, BodyRec* b) {
      return Depth(a->rb->GetTransform()) < Depth(b->rb->GetTransform());
    });
    for (BodyRec* b : order) {
      Rigidbody& rb = *b->rb;
      rb.velocity_ = FromBt(b->body->getLinearVelocity());
      rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
      if (!b->body->isActive()) continue;
      const btTransform& t = b->body->getWorldTransform();
      Transform& tr = rb.GetTransform();
      tr.SetRotation(FromBt(t.getRotation()));
      tr.SetPosition(FromBt(t.getOrigin()));
      b->lastPose = BodyPose(tr);
    }
    DispatchContacts();
  }

  // ------------------------------------------------------------- contacts

  // One pair of colliders in touch, as it stood right after the step.
  struct Pair {
    Ref<Collider> a, b;
    Ref<Rigidbody> ownerA, ownerB;
    Vector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    bool trigger = false;
    bool dynamic = false;
    // Seen from a: normals point from b towards a.
    std::vector<ContactPoint> contacts;
  };

  static ColliderRec* Resolve(const btCollisionObject* object, int childIndex) {
    const Tag* tag = static_cast<const Tag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->loose) return tag->loose;
    const auto& solid = tag->body->solid;
    if (childIndex >= 0 && childIndex < static_cast<int>(solid.size())) return solid[childIndex];
    return solid.size() == 1 ? solid.front() : nullptr;
  }

  static Pair MakePair(const ColliderRec& a, const ColliderRec& b) {
    Pair p;
    p.a = a.ref;
    p.b = b.ref;
    if (a.owner) p.ownerA = Ref<Rigidbody>(a.owner->rb), p.velocityA = a.owner->stepVelocity;
    if (b.owner) p.ownerB = Ref<Rigidbody>(b.owner->rb), p.velocityB = b.owner->stepVelocity;
    p.trigger = a.trigger || b.trigger;
    p.dynamic = (a.owner && !a.owner->builtKinematic) || (b.owner && !b.owner->builtKinematic);
    return p;
  }

  // In the dispatcher's manifold order, which is stable from run to run.
  std::vector<Pair> GatherPairs() {
    std::vector<Pair> pairs;
    std::unordered_map<const ColliderRec*, std::unordered_map<const ColliderRec*, std::size_t>> seen;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRec* ra = Resolve(m->getBody0(), pt.m_index0);
        ColliderRec* rb = Resolve(m->getBody1(), pt.m_index1);
        if (!ra || !rb || ra == rb) continue;
        Vector3 normal = FromBt(pt.m_normalWorldOnB);
        auto found = seen[rb].find(ra);
        if (found != seen[rb].end()) {
          std::swap(ra, rb);
          normal = -normal;
        }
        auto [it, fresh] = seen[ra].try_emplace(rb, pairs.size());
        if (fresh) pairs.push_back(MakePair(*ra, *rb));
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        cp.normal = normal;
        cp.separation = pt.getDistance();
        cp.thisCollider = ra->collider;
        cp.otherCollider = rb->collider;
        pairs[it->second].contacts.push_back(cp);
      }
    }
    return pairs;
  }

  bool Present(const Ref<Collider>& c) const { return c && colliderIndex.count(c.Get()); }

  // Calls fn on every listening behaviour that hears about contacts of
  // collider c.
  template <class F>
  void Deliver(Collider& c, Rigidbody* owner, F&& fn) {
    std::vector<GameObject*> objects{&c.GetGameObject()};
    if (owner && &owner->GetGameObject() != objects.front()) objects.push_back(&owner->GetGameObject());
    for (GameObject* go : objects) {
      std::vector<Ref<Behaviour>> targets;
      for (auto& comp : go->Components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && dynamic_cast<ContactListener*>(b))
          targets.emplace_back(b);
      for (auto& t : targets) {
        Behaviour* b = t.Get();
        if (!b || !b->HasAwoken() || !b->GetGameObject().ActiveInHierarchy() || DestroyPending(*b)) continue;
        world.SafeCall([&] { fn(*dynamic_cast<ContactListener*>(b)); });
      }
    }
  }

  static Collision Describe(const Pair& p, bool forA) {
    Collision c;
    c.collider = forA ? p.b.Get() : p.a.Get();
    c.gameObject = &c.collider->GetGameObject();
    c.rigidbody = forA ? p.ownerB.Get() : p.ownerA.Get();
    c.relativeVelocity = forA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
    c.contacts = p.contacts;
    if (!forA)
      for (ContactPoint& cp : c.contacts) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
    return c;
  }

  void DispatchContacts() {
    const std::vector<Pair> pairs = GatherPairs();
    std::set<std::pair<const Collider*, const Collider*>> now;
    std::vector<const Pair*> begun, triggers;
    for (const Pair& p : pairs) {
      if (p.trigger) {
        triggers.push_back(&p);
      } else if (p.dynamic) {
        const Collider* a = p.a.Get();
        const Collider* b = p.b.Get();
        const std::pair<const Collider*, const Collider*> key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        now.insert(key);
        if (!touching.count(key)) begun.push_back(&p);
      }
    }
    touching = std::move(now);

    // A call may take either collider out of the simulation: test before each.
    for (const Pair* p : begun) {
      if (!Present(p->a) || !Present(p->b)) continue;
      const Collision forA = Describe(*p, true);
      Deliver(*p->a, p->ownerA.Get(), [&](ContactListener& b) { b.OnCollisionEnter(forA); });
      if (!Present(p->a) || !Present(p->b)) continue;
      const Collision forB = Describe(*p, false);
      Deliver(*p->b, p->ownerB.Get(), [&](ContactListener& b) { b.OnCollisionEnter(forB); });
    }
    for (const Pair* p : triggers) {
      if (!Present(p->a) || !Present(p->b)) continue;
      Deliver(*p->a, p->ownerA.Get(), [&](ContactListener& b) { b.OnTriggerStay(*p->b); });
      if (!Present(p->a) || !Present(p->b)) continue;
      Deliver(*p->b, p->ownerB.Get(), [&](ContactListener& b) { b.OnTriggerStay(*p->a); });
    }
  }

  // --------------------------------------------------------------- queries

  class RayHits : public btCollisionWorld::RayResultCallback {
   public:
    struct Hit {
      ColliderRec* rec;
      float fraction;
      Vector3 normal;
    };
    RayHits(bool closestOnly, bool hitTriggers) : closestOnly_(closestOnly), hitTriggers_(hitTriggers) {}
    std::vector<Hit> hits;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* rec = Resolve(r.m_collisionObject, child);
      if (!rec || (rec->trigger && !hitTriggers_)) return m_closestHitFraction;
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      Hit hit{rec, r.m_hitFraction, glm::normalize(FromBt(n))};
      if (closestOnly_) {
        hits.assign(1, hit);
        m_closestHitFraction = r.m_hitFraction;
      } else {
        hits.push_back(hit);
      }
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }

   private:
    bool closestOnly_;
    bool hitTriggers_;
  };

  std::vector<RaycastHit> Cast(const Vector3& origin, const Vector3& direction, float maxDistance, bool hitTriggers,
                               bool closestOnly) {
    std::vector<RaycastHit> out;
    if (!(glm::dot(direction, direction) > 1e-12f) || !(maxDistance > 0)) return out;
    Prepare();
    SyncFromTransforms();
    dynamics.updateAabbs();
    const Vector3 dir = glm::normalize(direction);
    // An endless ray ends where it leaves everything there is, which keeps
    // the hit distances precise.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float enter = 0, exit = maxDistance;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(dir[i]) < 1e-12f) {
        if (origin[i] < lo[i] || origin[i] > hi[i]) return out;
        continue;
      }
      float t0 = (lo[i] - origin[i]) / dir[i];
      float t1 = (hi[i] - origin[i]) / dir[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      exit = std::min(exit, t1);
    }
    if (exit < enter) return out;
    const float length = std::min(maxDistance, exit + 1.0f);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayHits hits(closestOnly, hitTriggers);
    dynamics.rayTest(from, to, hits);
    for (const auto& h : hits.hits) {
      RaycastHit hit;
      hit.distance = h.fraction * length;
      hit.point = origin + dir * hit.distance;
      hit.normal = h.normal;
      hit.collider = h.rec->collider;
      out.push_back(hit);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
  }
};

// ------------------------------------------------------------------ module

PhysicsModule::PhysicsModule(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::OnFixedStep() { impl_->Step(impl_->world.Time().fixedDeltaTime); }
void PhysicsModule::OnShutdown() { impl_->Clear(true); }

bool PhysicsModule::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                            bool hitTriggers) {
  auto hits = impl_->Cast(origin, direction, maxDistance, hitTriggers, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsModule::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                  bool hitTriggers) {
  return impl_->Cast(origin, direction, maxDistance, hitTriggers, false);
}

void PhysicsModule::Add(Collider& c) {
  c.physics_ = this;
  impl_->AddCollider(c);
}
void PhysicsModule::Remove(Collider& c) {
  impl_->RemoveCollider(c);
  c.physics_ = nullptr;
}
void PhysicsModule::Add(Rigidbody& rb) {
  rb.physics_ = this;
  impl_->AddBody(rb);
}
void PhysicsModule::Remove(Rigidbody& rb) {
  impl_->RemoveBody(rb);
  rb.physics_ = nullptr;
}

}  // namespace engine
