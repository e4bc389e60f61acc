#include "engine/physics/physics_module.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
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
constexpr int kSolverIterations = 20;
constexpr float kDegrees = 3.14159265358979f / 180;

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

// A frame at `origin` whose given column (0 = X, 2 = Z) points along `axis`.
btTransform AxisFrame(const btVector3& origin, btVector3 axis, int column) {
  if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
  axis.normalize();
  btVector3 p, q;
  btPlaneSpace1(axis, p, q);
  btVector3 cols[3];
  if (column == 0)
    cols[0] = axis, cols[1] = p, cols[2] = q;
  else
    cols[0] = p, cols[1] = q, cols[2] = axis;
  btMatrix3x3 basis(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(), cols[0].z(),
                    cols[1].z(), cols[2].z());
  return btTransform(basis, origin);
}

// Keeps a queue of records without repeats; a record knows whether it is
// queued through the flag it names.
template <class T, bool T::*Flag>
struct Queue {
  std::vector<T*> items;
  void Push(T& t) {
    if (t.*Flag) return;
    t.*Flag = true;
    items.push_back(&t);
  }
  void Erase(T& t) {
    if (!(t.*Flag)) return;
    t.*Flag = false;
    std::erase(items, &t);
  }
  // Empties the queue, handing out each record once.
  template <class F>
  void Drain(F&& fn) {
    while (!items.empty()) {
      std::vector<T*> batch;
      batch.swap(items);
      for (T* t : batch) t->*Flag = false;
      for (T* t : batch) fn(*t);
    }
  }
};

}  // namespace

struct BodyRec;
struct ColliderRec;

// What a Bullet object stands for: a body (its compound of solid parts), or a
// collider with an object of its own (a static collider or a body's trigger).
struct Tag {
  BodyRec* body = nullptr;
  ColliderRec* loose = nullptr;
};

// Another collider this one touches, and the step that last saw the pair.
struct Touch {
  ColliderRec* other;
  std::uint64_t seen;
};

struct ColliderRec : TransformWatcher {
  PhysicsModule::Impl* impl = nullptr;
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
  bool queued = false;
  // Solid pairs in contact (kept on both sides).
  std::vector<Touch> touching;

  void OnTransformChanged(Transform&) override;
};

struct JointRec;

struct BodyRec : TransformWatcher, btMotionState {
  PhysicsModule::Impl* impl = nullptr;
  Rigidbody* rb = nullptr;
  std::vector<ColliderRec*> solid;
  std::vector<ColliderRec*> triggers;
  // The one Bullet body of the component's time in the simulation: parts,
  // mass and flags change on it in place, so joints and contact pairs can
  // hold on to it.
  btCompoundShape compound;
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  btTransform start = btTransform::getIdentity();
  bool inWorld = false;
  // Parts or the kinematic flag changed: the body goes through Bullet's
  // world again so that its pairs are filtered anew.
  bool reinsert = true;
  float builtMass = 0;
  bool builtKinematic = false;
  bool builtGravity = true;
  Pose lastPose;
  // Its velocity as the current step began, valid when stamped with it.
  Vector3 stepVelocity{0, 0, 0};
  std::uint64_t velocityStamp = 0;
  // The last step that moved it.
  std::uint64_t movedStamp = 0;
  Tag tag;
  bool queued = false;
  bool pushQueued = false;
  bool movedQueued = false;

  void OnTransformChanged(Transform&) override;
  // Bullet reads the pose of a kinematic body through here and reports each
  // step's new pose of an awake dynamic one.
  void getWorldTransform(btTransform& out) const override { out = body ? body->getWorldTransform() : start; }
  void setWorldTransform(const btTransform&) override;
};

struct JointRec {
  Joint* joint = nullptr;
  // The bodies the constraint was made for; other == nullptr is the world.
  BodyRec* own = nullptr;
  BodyRec* other = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  bool inWorld = false;
  // The frames in each side's body frame, fixed when the joint first took
  // hold between these two components.
  bool framed = false;
  const Rigidbody* framedOwn = nullptr;
  const Rigidbody* framedOther = nullptr;
  btTransform frameOwn, frameOther;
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

  static const Tag* TagOf(btBroadphaseProxy* p) {
    return static_cast<const Tag*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer());
  }
};

}  // namespace

struct PhysicsModule::Impl {
  explicit Impl(World& w) : world(w) {
    dynamics.setGravity(ToBt(Physics::kGravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Twice Bullet's default: a chain of limbs otherwise stretches past its
    // joint limits under its own weight.
    dynamics.getSolverInfo().m_numIterations = kSolverIterations;
  }
  ~Impl() { Clear(false); }

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::unordered_map<const Collider*, std::unique_ptr<ColliderRec>> colliders;
  std::unordered_map<const Rigidbody*, std::unique_ptr<BodyRec>> bodies;
  // In joining order, which is the order their constraints enter Bullet.
  std::vector<std::unique_ptr<JointRec>> joints;

  // What changed since the last look, so that a step or a query costs
  // nothing for what stayed as it was.
  Queue<ColliderRec, &ColliderRec::queued> dirtyColliders;
  Queue<BodyRec, &BodyRec::queued> dirtyBodies;
  Queue<BodyRec, &BodyRec::pushQueued> pushed;
  bool jointsDirty = false;
  // The awake dynamic bodies: as Bullet reports them during a step, and as
  // of the last step.
  Queue<BodyRec, &BodyRec::movedQueued> moved;
  std::vector<BodyRec*> movedLast;
  std::vector<BodyRec*> kinematic;
  // The body whose pose is being written to its transform.
  BodyRec* writing = nullptr;
  std::uint64_t stepCount = 0;

  // ------------------------------------------------------------ membership

  ColliderRec* Find(const Collider& c) {
    auto it = colliders.find(&c);
    return it == colliders.end() ? nullptr : it->second.get();
  }
  BodyRec* Find(const Rigidbody* rb) {
    if (!rb) return nullptr;
    auto it = bodies.find(rb);
    return it == bodies.end() ? nullptr : it->second.get();
  }

  void AddCollider(Collider& c) {
    if (colliders.count(&c)) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->impl = this;
    rec->collider = &c;
    rec->ref = Ref<Collider>(&c);
    rec->tag.loose = rec.get();
    c.GetTransform().AddWatcher(rec.get());
    dirtyColliders.Push(*rec);
    colliders.emplace(&c, std::move(rec));
  }

  void RemoveCollider(Collider& c) {
    ColliderRec* rec = Find(c);
    if (!rec) return;
    Detach(*rec);
    ForgetTouches(*rec);
    c.GetTransform().RemoveWatcher(rec);
    dirtyColliders.Erase(*rec);
    colliders.erase(&c);
  }

  void AddBody(Rigidbody& rb) {
    if (bodies.count(&rb)) return;
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.impl = this;
    b.rb = &rb;
    b.tag.body = &b;
    bodies.emplace(&rb, std::move(rec));
    rb.GetTransform().AddWatcher(&b);
    dirtyBodies.Push(b);
    if (rb.velocitySet_ || rb.pendingAcceleration_ != Vector3(0) || rb.pendingVelocityChange_ != Vector3(0))
      pushed.Push(b);
    // The colliders below may now be its parts.
    MarkColliders(rb.GetTransform());
    jointsDirty = true;
  }

  void MarkColliders(Transform& t) {
    for (Collider* c : t.GetGameObject().GetComponents<Collider>())
      if (ColliderRec* rec = Find(*c)) dirtyColliders.Push(*rec);
    for (Transform* child : t.Children()) MarkColliders(*child);
  }

  void RemoveBody(Rigidbody& rb) {
    BodyRec* rec = Find(&rb);
    if (!rec) return;
    BodyRec& b = *rec;
    // Constraints hold on to the Bullet body: they go first.
    for (auto& j : joints)
      if (j->own == &b || j->other == &b) DestroyConstraint(*j);
    TakeOut(b);
    // Its parts are resolved again before the next use: they join another
    // body or stand alone as static colliders.
    for (ColliderRec* part : b.solid) {
      b.compound.removeChildShape(part->btShape.get());
      part->owner = nullptr;
      part->built = false;
      dirtyColliders.Push(*part);
    }
    for (ColliderRec* part : b.triggers) {
      RemoveObject(*part);
      part->owner = nullptr;
      part->built = false;
      dirtyColliders.Push(*part);
    }
    b.solid.clear();
    b.triggers.clear();
    rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0);
    rb.GetTransform().RemoveWatcher(&b);
    dirtyBodies.Erase(b);
    pushed.Erase(b);
    moved.Erase(b);
    std::erase(movedLast, &b);
    std::erase(kinematic, &b);
    bodies.erase(&rb);
    jointsDirty = true;
  }

  void AddJoint(Joint& joint) {
    for (auto& j : joints)
      if (j->joint == &joint) return;
    auto rec = std::make_unique<JointRec>();
    rec->joint = &joint;
    joints.push_back(std::move(rec));
    jointsDirty = true;
  }

  JointRec* Find(const Joint& joint) {
    for (auto& j : joints)
      if (j->joint == &joint) return j.get();
    return nullptr;
  }

  void RemoveJoint(Joint& joint) {
    JointRec* rec = Find(joint);
    if (!rec) return;
    DestroyConstraint(*rec);
    std::erase_if(joints, [&](const auto& j) { return j.get() == rec; });
  }

  void JointChanged(Joint& joint) {
    if (JointRec* rec = Find(joint)) {
      DestroyConstraint(*rec);
      rec->framed = false;
      jointsDirty = true;
    }
  }

  void Clear(bool touchComponents) {
    for (auto& j : joints) {
      DestroyConstraint(*j);
      if (touchComponents) j->joint->physics_ = nullptr;
    }
    joints.clear();
    for (auto& [rb, b] : bodies) {
      TakeOut(*b);
      if (touchComponents) {
        b->rb->GetTransform().RemoveWatcher(b.get());
        b->rb->physics_ = nullptr;
      }
    }
    for (auto& [c, rec] : colliders) {
      RemoveObject(*rec);
      if (touchComponents) {
        rec->collider->GetTransform().RemoveWatcher(rec.get());
        rec->collider->physics_ = nullptr;
      }
    }
    bodies.clear();
    colliders.clear();
    dirtyColliders.items.clear();
    dirtyBodies.items.clear();
    pushed.items.clear();
    moved.items.clear();
    movedLast.clear();
    kinematic.clear();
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

  // Takes a body out of Bullet's world (its joints with it) until the next
  // look brings it back.
  void TakeOut(BodyRec& b, bool requeue = true) {
    b.reinsert = true;
    if (requeue) dirtyBodies.Push(b);
    if (!b.inWorld) return;
    for (auto& j : joints)
      if (j->inWorld && (j->own == &b || j->other == &b)) {
        dynamics.removeConstraint(j->constraint.get());
        j->inWorld = false;
      }
    jointsDirty = true;
    WakeTouching(b.body.get());
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // Undoes what was built for a collider.
  void Detach(ColliderRec& rec) {
    RemoveObject(rec);
    if (BodyRec* owner = rec.owner) {
      if (std::find(owner->solid.begin(), owner->solid.end(), &rec) != owner->solid.end()) {
        // The compound refers to this part's shape: out with it now.
        owner->compound.removeChildShape(rec.btShape.get());
        std::erase(owner->solid, &rec);
        TakeOut(*owner);
        if (owner->body && owner->body->getCollisionShape() == rec.btShape.get())
          owner->body->setCollisionShape(&owner->empty);
      }
      std::erase(owner->triggers, &rec);
    }
    rec.owner = nullptr;
    rec.built = false;
  }

  void ForgetTouches(ColliderRec& rec) {
    for (const Touch& t : rec.touching)
      std::erase_if(t.other->touching, [&](const Touch& back) { return back.other == &rec; });
    rec.touching.clear();
  }

  // Brings what changed up to date with its components.
  void Prepare() {
    dirtyColliders.Drain([&](ColliderRec& rec) { Refresh(rec); });
    dirtyBodies.Drain([&](BodyRec& b) { Sync(b); });
    if (jointsDirty) {
      jointsDirty = false;
      for (auto& j : joints) Reconcile(*j);
    }
  }

  void Refresh(ColliderRec& rec) {
    Collider& c = *rec.collider;
    BodyRec* owner = Find(c.GetAttachedRigidbody());
    const Collider::Shape shape = c.ScaledShape(glm::abs(c.GetTransform().GetLossyScale()));
    const bool trigger = c.IsTrigger();
    const Pose relative = owner && !trigger ? PartPose(c, owner->rb->GetTransform()) : Pose{};
    const bool same =
        rec.built && owner == rec.owner && shape == rec.shape && trigger == rec.trigger && relative == rec.relative;
    if (same) {
      if (rec.object) MoveLoose(rec);
      return;
    }
    Detach(rec);
    rec.btShape = MakeShape(shape);
    rec.btShape->setUserPointer(&rec);
    rec.shape = shape;
    rec.trigger = trigger;
    rec.owner = owner;
    rec.relative = relative;
    rec.built = true;
    if (owner && !trigger) {
      owner->compound.addChildShape(relative.ToBt(), rec.btShape.get());
      owner->solid.push_back(&rec);
      TakeOut(*owner);
      return;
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

  // Moves a static collider or a trigger to its transform.
  void MoveLoose(ColliderRec& rec) {
    const Pose pose = ShapePose(*rec.collider);
    if (pose == rec.lastPose) return;
    rec.lastPose = pose;
    rec.object->setWorldTransform(pose.ToBt());
    dynamics.updateSingleAabb(rec.object.get());
    if (!rec.owner) WakeTouching(rec.object.get());
  }

  // A body of one part placed at its origin collides with that part's shape
  // itself, which spares Bullet a compound in every pair it is in. Inertia
  // comes from the compound either way.
  static btCollisionShape* CollisionShape(BodyRec& b) {
    if (b.solid.empty()) return &b.empty;
    if (b.solid.size() == 1 && b.solid.front()->relative == Pose{}) return b.solid.front()->btShape.get();
    return &b.compound;
  }

  // Brings a body's Bullet object up to date with its component: made on
  // its first look, changed in place after that.
  void Sync(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    const bool kin = rb.isKinematic_;
    const bool gravity = rb.useGravity_;
    const float mass = std::max(rb.mass_, kMinMass);
    btCollisionShape* shape = CollisionShape(b);
    const bool first = !b.body;
    if (first) {
      b.lastPose = BodyPose(rb.GetTransform());
      b.start = b.lastPose.ToBt();
      btRigidBody::btRigidBodyConstructionInfo info(0, &b, shape, btVector3(0, 0, 0));
      info.m_friction = kFriction;
      info.m_restitution = 0;
      info.m_linearSleepingThreshold = kSleepThreshold;
      info.m_angularSleepingThreshold = kSleepThreshold;
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setUserPointer(&b.tag);
    }
    btRigidBody& body = *b.body;
    const bool kinChanged = first || kin != b.builtKinematic;
    const bool reinsert = b.reinsert || kinChanged || !b.inWorld;
    if (reinsert) TakeOut(b, false);
    if (body.getCollisionShape() != shape) body.setCollisionShape(shape);
    if (reinsert || mass != b.builtMass) {
      btVector3 inertia(0, 0, 0);
      if (!kin) {
        if (!b.solid.empty())
          b.compound.calculateLocalInertia(mass, inertia);
        else
          inertia = btVector3(1, 1, 1) * (mass / 6);  // a unit cube's
      }
      body.setMassProps(kin ? 0 : mass, inertia);
      body.updateInertiaTensor();
      b.builtMass = mass;
    }
    if (kinChanged) {
      int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
      if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      body.setCollisionFlags(flags);
      std::erase(kinematic, &b);
      if (kin) {
        kinematic.push_back(&b);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        rb.velocity_ = rb.angularVelocity_ = Vector3(0);
      } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setLinearVelocity(ToBt(rb.velocity_));
        body.setAngularVelocity(ToBt(rb.angularVelocity_));
      }
      b.builtKinematic = kin;
    }
    if (kinChanged || gravity != b.builtGravity) {
      int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
      if (kin || !gravity) flags |= BT_DISABLE_WORLD_GRAVITY;
      body.setFlags(flags);
      body.setGravity(kin || !gravity ? btVector3(0, 0, 0) : dynamics.getGravity());
      b.builtGravity = gravity;
    }
    // Moved by code (or carried by a parent that was).
    const Pose pose = BodyPose(rb.GetTransform());
    const bool movedByCode = pose != b.lastPose;
    if (movedByCode) {
      b.lastPose = pose;
      body.setWorldTransform(pose.ToBt());
      if (!kin) body.setInterpolationWorldTransform(pose.ToBt());
    }
    if (!kin && (first || kinChanged || movedByCode || reinsert)) body.activate(true);
    if (reinsert) {
      dynamics.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      b.inWorld = true;
      b.reinsert = false;
      jointsDirty = true;
    } else if (movedByCode) {
      dynamics.updateSingleAabb(&body);
    }
  }

  // ---------------------------------------------------------------- joints

  void DestroyConstraint(JointRec& j) {
    if (!j.constraint) return;
    if (j.inWorld) {
      dynamics.removeConstraint(j.constraint.get());
      // What the joint held up falls now rather than after a nudge.
      if (j.own) j.own->body->activate(true);
      if (j.other) j.other->body->activate(true);
    }
    j.constraint.reset();
    j.inWorld = false;
    j.own = j.other = nullptr;
  }

  // Puts a joint's constraint in or out of Bullet's world as its bodies
  // stand.
  void Reconcile(JointRec& j) {
    Joint& joint = *j.joint;
    BodyRec* own = Find(joint.GetGameObject().GetComponent<Rigidbody>());
    const bool toWorld = joint.connectedBody_.IsUnassigned();
    BodyRec* other = toWorld ? nullptr : Find(joint.connectedBody_.Get());
    const bool ok = own && own->inWorld && (toWorld || (other && other->inWorld && other != own));
    if (j.constraint && (!ok || j.own != own || j.other != other)) DestroyConstraint(j);
    if (!ok) return;
    if (!j.constraint) Build(j, *own, other);
    const bool dynamic = !own->builtKinematic || (other && !other->builtKinematic);
    if (dynamic && !j.inWorld) {
      // Collisions with the world need no switching off.
      dynamics.addConstraint(j.constraint.get(), other && !joint.enableCollision_);
      j.inWorld = true;
      own->body->activate(true);
      if (other) other->body->activate(true);
    } else if (!dynamic && j.inWorld) {
      dynamics.removeConstraint(j.constraint.get());
      j.inWorld = false;
    }
  }

  void Build(JointRec& j, BodyRec& own, BodyRec* other) {
    Joint& joint = *j.joint;
    auto* hinge = dynamic_cast<HingeJoint*>(&joint);
    auto* cone = dynamic_cast<ConeTwistJoint*>(&joint);
    const Rigidbody* otherRb = other ? other->rb : nullptr;
    if (!j.framed || j.framedOwn != own.rb || j.framedOther != otherRb) {
      // Bullet turns a hinge about its frames' Z axis and twists a cone
      // about their X axis.
      const Transform& t = joint.GetTransform();
      const Vector3 axis = hinge ? hinge->GetAxis() : cone ? cone->GetAxis() : Vector3(1, 0, 0);
      const btTransform frame =
          AxisFrame(ToBt(t.TransformPoint(joint.anchor_)), ToBt(t.GetRotation() * axis), hinge ? 2 : 0);
      j.frameOwn = own.body->getWorldTransform().inverse() * frame;
      j.frameOther = other ? other->body->getWorldTransform().inverse() * frame : frame;
      j.framed = true;
      j.framedOwn = own.rb;
      j.framedOther = otherRb;
    }
    // The connected side is Bullet's first body, so that angles are the
    // joint's own body's relative to it.
    btRigidBody& a = other ? *other->body : btTypedConstraint::getFixedBody();
    btRigidBody& b = *own.body;
    if (hinge) {
      auto c = std::make_unique<btHingeConstraint>(a, b, j.frameOther, j.frameOwn);
      // Bullet measures the first frame's turn against the second's.
      if (hinge->GetUseLimits()) c->setLimit(-hinge->GetMaxAngle() * kDegrees, -hinge->GetMinAngle() * kDegrees);
      j.constraint = std::move(c);
    } else if (cone) {
      auto c = std::make_unique<btConeTwistConstraint>(a, b, j.frameOther, j.frameOwn);
      const float swing = std::max(0.0f, cone->GetSwingLimit()) * kDegrees;
      c->setLimit(swing, swing, std::max(0.0f, cone->GetTwistLimit()) * kDegrees);
      j.constraint = std::move(c);
    } else {
      j.constraint = std::make_unique<btFixedConstraint>(a, b, j.frameOther, j.frameOwn);
    }
    j.own = &own;
    j.other = other;
  }

  // ------------------------------------------------------------------ step

  void RecordVelocity(BodyRec& b) {
    b.stepVelocity = FromBt(b.body->getLinearVelocity());
    b.velocityStamp = stepCount;
  }

  void ApplyPushes(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (!b.builtKinematic) {
      if (rb.velocitySet_) {
        body.setLinearVelocity(ToBt(rb.velocity_));
        body.setAngularVelocity(ToBt(rb.angularVelocity_));
        body.activate(true);
      }
      if (rb.pendingVelocityChange_ != Vector3(0) || rb.pendingAcceleration_ != Vector3(0)) {
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.pendingVelocityChange_));
        body.applyCentralForce(ToBt(rb.pendingAcceleration_) * b.builtMass);
        body.activate(true);
      }
    }
    rb.velocitySet_ = false;
    rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0);
  }

  void Step(float dt) {
    Prepare();
    ++stepCount;
    // Only awake bodies move: the others start the step at rest.
    for (BodyRec* b : movedLast) RecordVelocity(*b);
    for (BodyRec* b : kinematic) RecordVelocity(*b);
    pushed.Drain([&](BodyRec& b) {
      ApplyPushes(b);
      RecordVelocity(b);
    });

    dynamics.stepSimulation(dt, 0);

    std::vector<BodyRec*> now;
    now.swap(moved.items);
    for (BodyRec* b : now) b->movedQueued = false;
    // Parents first, so a child's world pose is set against its parent's new one.
    std::stable_sort(now.begin(), now.end(), [](BodyRec* a, BodyRec* b) {
      return Depth(a->rb->GetTransform()) < Depth(b->rb->GetTransform());
    });
    for (BodyRec* b : now) {
      Rigidbody& rb = *b->rb;
      const btTransform& t = b->body->getWorldTransform();
      Transform& tr = rb.GetTransform();
      writing = b;
      tr.SetRotation(FromBt(t.getRotation()));
      tr.SetPosition(FromBt(t.getOrigin()));
      writing = nullptr;
      b->lastPose = BodyPose(tr);
      rb.velocity_ = FromBt(b->body->getLinearVelocity());
      rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
      b->movedStamp = stepCount;
    }
    // Bullet stops the bodies it puts to sleep.
    for (BodyRec* b : movedLast)
      if (b->movedStamp != stepCount) {
        b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
        b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
      }
    movedLast = std::move(now);
    DispatchContacts();
  }

  void BodyMoved(BodyRec& b) { moved.Push(b); }

  void ColliderNotified(ColliderRec& rec) {
    // A body's own write-back carries its solid parts along unchanged.
    if (writing && rec.owner == writing && !rec.trigger) return;
    dirtyColliders.Push(rec);
  }

  void BodyNotified(BodyRec& b) {
    if (writing != &b) dirtyBodies.Push(b);
  }

  // ------------------------------------------------------------- contacts

  // One pair of colliders in touch, as it stood right after the step.
  struct Pair {
    ColliderRec* recA = nullptr;
    ColliderRec* recB = nullptr;
    Ref<Collider> a, b;
    // The bodies each collider was part of then.
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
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
    const BodyRec& b = *tag->body;
    if (b.solid.empty()) return nullptr;
    if (b.body->getCollisionShape() != &b.compound) return b.solid.front();
    if (childIndex >= 0 && childIndex < b.compound.getNumChildShapes())
      return static_cast<ColliderRec*>(b.compound.getChildShape(childIndex)->getUserPointer());
    return b.solid.size() == 1 ? b.solid.front() : nullptr;
  }

  // Neither moving nor a trigger: a manifold between two such objects is
  // the one Bullet left alone this step, already reported when it began.
  static bool Resting(const btCollisionObject* o) {
    const Tag* tag = static_cast<const Tag*>(o->getUserPointer());
    if (tag && tag->loose && tag->loose->trigger) return false;
    return o->isStaticObject() || !o->isActive();
  }

  Vector3 StartVelocity(const BodyRec* b) const {
    return b && b->velocityStamp == stepCount ? b->stepVelocity : Vector3(0);
  }

  Pair MakePair(ColliderRec& a, ColliderRec& b) const {
    Pair p;
    p.recA = &a;
    p.recB = &b;
    p.a = a.ref;
    p.b = b.ref;
    if (a.owner) p.bodyA = a.owner->rb, p.ownerA = Ref<Rigidbody>(p.bodyA);
    if (b.owner) p.bodyB = b.owner->rb, p.ownerB = Ref<Rigidbody>(p.bodyB);
    p.velocityA = StartVelocity(a.owner);
    p.velocityB = StartVelocity(b.owner);
    p.trigger = a.trigger || b.trigger;
    p.dynamic = (a.owner && !a.owner->builtKinematic) || (b.owner && !b.owner->builtKinematic);
    return p;
  }

  struct PairHash {
    std::size_t operator()(const std::pair<const ColliderRec*, const ColliderRec*>& p) const {
      return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
    }
  };

  // In the dispatcher's manifold order, which is stable from run to run.
  std::vector<Pair> GatherPairs() {
    std::vector<Pair> pairs;
    std::unordered_map<std::pair<const ColliderRec*, const ColliderRec*>, std::size_t, PairHash> seen;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0 || (Resting(m->getBody0()) && Resting(m->getBody1()))) continue;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRec* ra = Resolve(m->getBody0(), pt.m_index0);
        ColliderRec* rb = Resolve(m->getBody1(), pt.m_index1);
        if (!ra || !rb || ra == rb) continue;
        Vector3 normal = FromBt(pt.m_normalWorldOnB);
        if (seen.count({rb, ra})) {
          std::swap(ra, rb);
          normal = -normal;
        }
        auto [it, fresh] = seen.try_emplace({ra, rb}, pairs.size());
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

  // Notes a solid pair seen in this step; true when it had not been
  // touching.
  bool Touching(ColliderRec& a, ColliderRec& b) {
    for (Touch& t : a.touching)
      if (t.other == &b) {
        t.seen = stepCount;
        for (Touch& back : b.touching)
          if (back.other == &a) back.seen = stepCount;
        return false;
      }
    a.touching.push_back({&b, stepCount});
    b.touching.push_back({&a, stepCount});
    return true;
  }

  // Pairs of an awake body that no manifold showed in this step have parted.
  // Those of resting bodies stand as they were.
  void DropParted(BodyRec& b) {
    for (ColliderRec* part : b.solid)
      std::erase_if(part->touching, [&](const Touch& t) {
        if (t.seen == stepCount) return false;
        std::erase_if(t.other->touching, [&](const Touch& back) { return back.other == part; });
        return true;
      });
  }

  // Still in the simulation as it was when the pair was found, and not on
  // its way out: the games must not hear of a collider or body that a call
  // earlier in the frame disabled or destroyed.
  bool Live(const Ref<Collider>& c, Rigidbody* body, const Ref<Rigidbody>& owner) const {
    Collider* collider = c.Get();
    if (!collider) return false;
    auto it = colliders.find(collider);
    if (it == colliders.end()) return false;
    const BodyRec* now = it->second->owner;
    if ((now ? now->rb : nullptr) != body || (body && !owner)) return false;
    return !DestroyPending(*collider) && !(body && DestroyPending(*body));
  }
  bool Live(const Pair& p) const { return Live(p.a, p.bodyA, p.ownerA) && Live(p.b, p.bodyB, p.ownerB); }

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
    std::vector<const Pair*> begun, triggers;
    for (const Pair& p : pairs) {
      if (p.trigger)
        triggers.push_back(&p);
      else if (p.dynamic && Touching(*p.recA, *p.recB))
        begun.push_back(&p);
    }
    for (BodyRec* b : movedLast) DropParted(*b);
    for (BodyRec* b : kinematic) DropParted(*b);

    // A call may take either side out of the simulation: test before each.
    for (const Pair* p : begun) {
      if (!Live(*p)) continue;
      const Collision forA = Describe(*p, true);
      Deliver(*p->a, p->bodyA, [&](ContactListener& b) { b.OnCollisionEnter(forA); });
      if (!Live(*p)) continue;
      const Collision forB = Describe(*p, false);
      Deliver(*p->b, p->bodyB, [&](ContactListener& b) { b.OnCollisionEnter(forB); });
    }
    for (const Pair* p : triggers) {
      if (!Live(*p)) continue;
      Deliver(*p->a, p->bodyA, [&](ContactListener& b) { b.OnTriggerStay(*p->b); });
      if (!Live(*p)) continue;
      Deliver(*p->b, p->bodyB, [&](ContactListener& b) { b.OnTriggerStay(*p->a); });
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
void PhysicsModule::Add(Joint& joint) {
  joint.physics_ = this;
  impl_->AddJoint(joint);
}
void PhysicsModule::Remove(Joint& joint) {
  impl_->RemoveJoint(joint);
  joint.physics_ = nullptr;
}

void PhysicsModule::Changed(Collider& c) {
  if (ColliderRec* rec = impl_->Find(c)) impl_->dirtyColliders.Push(*rec);
}
void PhysicsModule::Changed(Rigidbody& rb) {
  if (BodyRec* rec = impl_->Find(&rb)) impl_->dirtyBodies.Push(*rec);
}
void PhysicsModule::Changed(Joint& joint) { impl_->JointChanged(joint); }
void PhysicsModule::Pushed(Rigidbody& rb) {
  if (BodyRec* rec = impl_->Find(&rb)) impl_->pushed.Push(*rec);
}

void ColliderRec::OnTransformChanged(Transform&) { impl->ColliderNotified(*this); }
void BodyRec::OnTransformChanged(Transform&) { impl->BodyNotified(*this); }
void BodyRec::setWorldTransform(const btTransform&) { impl->BodyMoved(*this); }

}  // namespace engine
