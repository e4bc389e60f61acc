// The cost of one physics step of a busy scene and of one raycast among
// many static colliders, each beside the same work done on Bullet directly.
// Both sides use the same world settings (gravity, solver iterations,
// friction, sleeping thresholds, box margins).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench_main.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/register.h"

namespace {

using engine::Vector3;

constexpr int kBoxColumns = 40, kBoxRows = 25;  // 1000 resting boxes
constexpr int kSpheres = 50;
constexpr int kStaticSide = 100;  // 10000 static boxes
// Spheres are lifted back up this often, before they land.
constexpr int kDropSteps = 40;

// With unit boxes, a spacing of 1.5 leaves a gap of 0.5, so neighbours do not touch. The ground's
// top is at 0.5, so a centre at height 1 starts a box resting on it. Box 41 is column 1, row 1:
// (1.5, 1, 1.5).
Vector3 BoxSpot(int i) { return {(i % kBoxColumns) * 1.5f, 1.0f, (i / kBoxColumns) * 1.5f}; }
// Ten columns by five rows at height 30. Forty steps of 0.02 s drop a sphere by about 3.2, so it
// stays far above the boxes between lifts.
Vector3 SphereSpot(int i) { return {5.0f + (i % 10) * 5.0f, 30.0f, 5.0f + (i / 10) * 5.0f}; }
Vector3 StaticSpot(int i) { return {(i % kStaticSide) * 2.0f, 0.0f, (i / kStaticSide) * 2.0f}; }
// A ray from above that ends on the grid, a different one each time.
Vector3 RayOrigin(int n) {
  // 37 and 53 share no factor with 100, so a hundred consecutive n visit each column and each row
  // once. The 0.25 offsets stay within a block's half width of 0.5: n = 1 gives x 74.25 and z
  // 105.75, over the block centred at (74, 106).
  return {((n * 37) % kStaticSide) * 2.0f + 0.25f, 10.0f, ((n * 53) % kStaticSide) * 2.0f - 0.25f};
}

// Lets the resting boxes settle and fall asleep, then times single steps
// while the spheres fall, lifting them back up (untimed) before they land.
template <class Scene>
void TimeSteps(benchmark::State& state, Scene& s) {
  // On the Bullet side this is 6 s of simulated time. The spheres fall meanwhile too, so they must
  // be lifted before the first timed step.
  for (int i = 0; i < 300; ++i) s.Step();
  s.DropSpheres();
  int steps = 0;
  for (auto _ : state) {
    s.Step();
    if (++steps % kDropSteps == 0) {
      state.PauseTiming();
      s.DropSpheres();
      state.ResumeTiming();
    }
  }
}

// ------------------------------------------------------------- the engine

struct EngineScene {
  engine::World world;
  // Filled by BM_EngineStep and not owned here; DropSpheres indexes kSpheres entries, so it needs
  // them all in place.
  std::vector<engine::GameObject*> spheres;

  engine::GameObject& Make(const char* name, const Vector3& at) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.GetTransform().SetPosition(at);
    return go;
  }
  void Ground() {
    // No Rigidbody is added, so this matches the static ground of the Bullet side, whose half
    // extents are (100, 0.5, 100).
    Make("Ground", Vector3(30, 0, 20)).AddComponent<engine::BoxCollider>().SetSize(Vector3(200, 1, 200));
  }
  // Calls the physics module directly, which keeps the rest of a world frame out of the figure.
  void Step() { world.GetModule<engine::PhysicsModule>().OnFixedStep(); }
  // Queries take in what changed: a short ray where nothing is.
  void TakeInChanges() {
    engine::RaycastHit hit;
    engine::Physics::Raycast(Vector3(0, -100, 0), Vector3(0, -1, 0), hit, 1);
  }
  void DropSpheres() {
    for (int i = 0; i < kSpheres; ++i) {
      spheres[i]->GetTransform().SetPosition(SphereSpot(i));
      // Without this a lifted sphere would keep its fall speed, about 7.8 after forty steps, and
      // drop further in the next round.
      spheres[i]->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0));
    }
    // Done here, while timing is paused or not yet begun, so that the next timed step does not pay
    // for the moved transforms.
    TakeInChanges();
  }
};

void BM_EngineStep(benchmark::State& state) {
  EngineScene s;
  s.world.CreateScene("bench");
  s.Ground();
  for (int i = 0; i < kBoxColumns * kBoxRows; ++i) {
    engine::GameObject& box = s.Make("Box", BoxSpot(i));
    box.AddComponent<engine::Rigidbody>();
    box.AddComponent<engine::BoxCollider>();
  }
  for (int i = 0; i < kSpheres; ++i) {
    engine::GameObject& ball = s.Make("Ball", SphereSpot(i));
    ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>();
    s.spheres.push_back(&ball);
  }
  TimeSteps(state, s);
}

void BM_EngineRaycast(benchmark::State& state) {
  EngineScene s;
  s.world.CreateScene("bench");
  for (int i = 0; i < kStaticSide * kStaticSide; ++i)
    s.Make("Block", StaticSpot(i)).AddComponent<engine::BoxCollider>();
  // Takes in the 10000 new colliders before the loop; otherwise the first timed ray would carry
  // that cost.
  s.TakeInChanges();
  int n = 0, hits = 0;
  for (auto _ : state) {
    engine::RaycastHit hit;
    hits += engine::Physics::Raycast(RayOrigin(n++), Vector3(0, -1, 0), hit);
    benchmark::DoNotOptimize(hit);
  }
  // A ray that misses does different work, so one miss makes the figure void.
  if (hits != n) state.SkipWithError("a ray missed");
}

// ------------------------------------------------------------ Bullet alone

struct RawWorld {
  // Declaration order matters: dynamics keeps pointers to the four members above it, and members
  // are destroyed in reverse order.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btBoxShape unitBox{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape groundBox{btVector3(100, 0.5f, 100)};
  btSphereShape ball{0.5f};
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  // Declared after states so that the bodies go before the motion states they point to.
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> spheres;

  RawWorld() {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    dynamics.getSolverInfo().m_numIterations = 20;
    unitBox.setMargin(0.04f);
    groundBox.setMargin(0.04f);
  }
  ~RawWorld() {
    // Runs before any member is destroyed, so the world lets go of each object while it still
    // exists.
    for (auto& o : objects) dynamics.removeCollisionObject(o.get());
  }
  btRigidBody& Body(btCollisionShape& shape, float mass, const Vector3& at) {
    btVector3 inertia(0, 0, 0);
    // A mass of zero keeps zero inertia, which Bullet takes as a static body.
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    states.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z})));
    // The body keeps this raw pointer. The state sits on the heap, so growth of the vector does
    // not move it; the same holds for the returned body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), &shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    auto body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *body;
    dynamics.addRigidBody(&b);
    objects.push_back(std::move(body));
    return b;
  }
  void Static(btCollisionShape& shape, const Vector3& at) {
    // A plain collision object has no mass or motion state, so the step never integrates it.
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z}));
    o->setFriction(0.6f);
    dynamics.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  // Zero substeps makes Bullet advance by exactly the given 0.02 s in one step, instead of
  // gathering time towards its own fixed step.
  void Step() { dynamics.stepSimulation(0.02f, 0); }
  void DropSpheres() {
    for (int i = 0; i < kSpheres; ++i) {
      const Vector3 at = SphereSpot(i);
      const btTransform t(btQuaternion::getIdentity(), {at.x, at.y, at.z});
      spheres[i]->setWorldTransform(t);
      // Bullet also keeps the pose in the interpolation transform and the motion state; all three
      // are set so that none holds the old place.
      spheres[i]->setInterpolationWorldTransform(t);
      spheres[i]->getMotionState()->setWorldTransform(t);
      spheres[i]->setLinearVelocity(btVector3(0, 0, 0));
      spheres[i]->activate(true);
      // Refreshes the broadphase box outside the timed part, the counterpart of TakeInChanges in
      // the engine scene.
      dynamics.updateSingleAabb(spheres[i]);
    }
  }
};

void BM_BulletStep(benchmark::State& state) {
  RawWorld w;
  w.Static(w.groundBox, Vector3(30, 0, 20));
  for (int i = 0; i < kBoxColumns * kBoxRows; ++i) w.Body(w.unitBox, 1, BoxSpot(i));
  for (int i = 0; i < kSpheres; ++i) w.spheres.push_back(&w.Body(w.ball, 1, SphereSpot(i)));
  TimeSteps(state, w);
}

void BM_BulletRaycast(benchmark::State& state) {
  RawWorld w;
  for (int i = 0; i < kStaticSide * kStaticSide; ++i) w.Static(w.unitBox, StaticSpot(i));
  int n = 0, hits = 0;
  for (auto _ : state) {
    const Vector3 o = RayOrigin(n++);
    // Starting at height 10, the ray meets a block's top at 0.5 after 9.5 units, well within its
    // length of 1000.
    const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 1000, o.z);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    w.dynamics.rayTest(from, to, hit);
    hits += hit.hasHit();
    benchmark::DoNotOptimize(hit);
  }
  if (hits != n) state.SkipWithError("a ray missed");
}

// Each engine figure is followed by its anchor.
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Comes first because the benchmarks build their worlds and components inside RunBenchmarks.
  engine::RegisterEngine();
  return RunBenchmarks(argc, argv);
}
