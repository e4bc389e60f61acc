/*
 * Checks rigid bodies, colliders, contact callbacks and ray queries by stepping small worlds and
 * comparing the results with values worked out by hand. Probe components record what they hear or
 * act from inside a callback; the fixture registers them so that scenes written as JSON can name
 * them. Timing matters throughout: frames run at 60 per second by default and fixed steps at 50,
 * so a frame may hold no step, and several tests count steps exactly. Tables of cases cover
 * shapes, force modes and ways of removing things, while some static members of the probes are
 * shared between tests and must be set before use.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/statics.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// The number of the fixed step being run, from 1.
int StepNumber() { return static_cast<int>(std::lround(World::Current().Time().fixedTime / 0.02)) + 1; }

// Records the contact callbacks its object hears.
class ContactProbe : public MonoBehaviour, public ContactListener {
 public:
  static void Reflect(TypeBuilder<ContactProbe>& t) { t.Base<MonoBehaviour>(); }
  // A copy of what the tests compare, taken during the callback so that it can be read after the
  // step.
  struct Enter {
    std::string other;
    // Null when the other side has no body, as with static ground. It is kept for comparison and
    // owns nothing.
    Rigidbody* rigidbody;
    Vector3 normal;
    Vector3 relativeVelocity;
  };
  std::vector<Enter> enters;
  // Step number and the other collider's object.
  std::vector<std::pair<int, std::string>> stays;

  void OnCollisionEnter(const Collision& c) override {
    // Guards the front() call below, which is undefined on an empty vector; a failed ASSERT
    // returns from the callback.
    ASSERT_FALSE(c.contacts.empty());
    // Keeps the normal of the first contact point only.
    enters.push_back({c.gameObject->GetName(), c.rigidbody, c.contacts.front().normal, c.relativeVelocity});
  }
  void OnTriggerStay(Collider& other) override { stays.emplace_back(StepNumber(), other.GetGameObject().GetName()); }
  // Keeps the order of arrival, so comparing the result with a list of steps 1, 2, 3 and so on
  // also proves that none was skipped or repeated.
  std::vector<std::pair<int, std::string>> StaysFrom(const std::string& name) const {
    std::vector<std::pair<int, std::string>> out;
    for (auto& s : stays)
      if (s.second == name) out.push_back(s);
    return out;
  }
};

// Pushes its body once per frame, from Update.
class FramePusher : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<FramePusher>& t) { t.Base<MonoBehaviour>(); }
  // A push is worth 0.02 of speed once a step applies it, which lets the test count pushes from
  // the velocity.
  void Update() override { GetComponent<Rigidbody>()->AddForce(Vector3(0, 0, 1)); }
};

// Destroys itself at its first contact, as a one-shot contact reaction does.
class OneShotContact : public MonoBehaviour, public ContactListener {
 public:
  static void Reflect(TypeBuilder<OneShotContact>& t) { t.Base<MonoBehaviour>(); }
  // Static so that the count outlives the component, which is gone by the time the test reads it.
  // A test must set it to 0 first.
  static inline int heard = 0;
  void OnCollisionEnter(const Collision&) override {
    // Counted before the destruction is asked for, so a second call in the same step would show up
    // as 2.
    ++heard;
    Destroy(this);
  }
};

// Runs a test's reaction at its first trigger contact.
class FirstStay : public MonoBehaviour, public ContactListener {
 public:
  static void Reflect(TypeBuilder<FirstStay>& t) { t.Base<MonoBehaviour>(); }
  // Shared by all instances and kept between tests, so a test sets it before ticking and clears it
  // afterwards.
  static inline std::function<void(World&)> react;
  bool done = false;
  void OnTriggerStay(Collider&) override {
    if (done) return;
    // Set before the reaction runs, so later steps cannot run it a second time whatever the
    // reaction does.
    done = true;
    if (react) react(GetWorld());
  }
};

// The length of one fixed step, the same 0.02 that StepNumber divides by. Passing it to Tick
// advances the world by one step.
constexpr float kDt = 0.02f;

class PhysicsTest : public WorldTest {
 protected:
  // Registration comes before a test body runs, because a scene can name these types only once
  // they are known.
  PhysicsTest() {
    RegisterType<ContactProbe>("ContactProbe");
    RegisterType<FramePusher>("FramePusher");
    RegisterType<OneShotContact>("OneShotContact");
    RegisterType<FirstStay>("FirstStay");
  }
  Vector3 Pos(const std::string& path) { return Find(path).GetTransform().GetPosition(); }
  Rigidbody& Body(const std::string& path) { return *Find(path).GetComponent<Rigidbody>(); }
  ContactProbe& Probe(const std::string& path) { return *Find(path).GetComponent<ContactProbe>(); }
};

struct FallCase {
  const char* name;
  // A complete JSON object, placed after the Rigidbody in the component list.
  const char* collider;  // scene data of the falling body's collider
  float restHeight;      // of the body's origin, on a ground whose top is at 0.5
  friend void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }
};

class Fall : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Fall, UnderGravityAndComesToRestOnTheGround) {
  LoadScene(std::string(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Body", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "mass": 2}, )") +
            GetParam().collider + "]}]}");
  // 30 frames hold 25 steps; each step adds g*dt to the speed and then moves.
  world.RunFrames(30);
  // After step n the speed is n*g*dt, so the distance is g*dt*dt times 1 + 2 + ... + 25 = 325.
  // That is about 1.275, which puts the body at 3.725, still clear of the ground for every
  // collider in the table.
  const float fallen = 9.81f * kDt * kDt * (25 * 26 / 2);
  EXPECT_NEAR(Pos("Body").y, 5 - fallen, 1e-4);
  // 25 steps of 0.1962 give a speed of 4.905 downwards.
  EXPECT_NEAR(Body("Body").GetVelocity().y, -9.81f * kDt * 25, 1e-4);
  // Three seconds later it rests upright where it landed.
  world.RunFrames(180);
  EXPECT_NEAR(Pos("Body").y, GetParam().restHeight, 0.02f);
  EXPECT_NEAR(Pos("Body").x, 0, 0.01f);
  EXPECT_NEAR(glm::length(Body("Body").GetVelocity()), 0, 1e-3);
  // The dot product is the cosine of half the angle, so 0.9999 allows a tilt of about 1.6 degrees.
  // The absolute value accepts the negated quaternion, which is the same rotation.
  EXPECT_GT(std::abs(glm::dot(Find("Body").GetTransform().GetRotation(), IdentityRotation())), 0.9999f);
}

// The rest height is the ground's top at 0.5 plus the distance from the body's origin to its
// lowest point: 0.5 for the box, 0.25 for the sphere and 1 for the capsule. The off-centre box
// hangs 1 lower and so reaches 1.5 below the origin, which gives 2.
INSTANTIATE_TEST_SUITE_P(Physics, Fall,
                         ::testing::Values(FallCase{"Box", R"({"type": "BoxCollider"})", 1.0f},
                                           FallCase{"Sphere", R"({"type": "SphereCollider", "radius": 0.25})", 0.75f},
                                           FallCase{"Capsule", R"({"type": "CapsuleCollider"})", 1.5f},
                                           FallCase{"OffCentre", R"({"type": "BoxCollider", "center": [0, -1, 0]})",
                                                    2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ForceCase {
  ForceMode mode;
  float expectedSpeed;  // after one step, for a push of 10 on a body of mass 2
};

void PrintTo(const ForceCase& c, std::ostream* os) {
  // Indexed by the enum's numeric value, so the names must stay in the order in which ForceMode
  // declares its modes.
  const char* names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
  *os << names[static_cast<int>(c.mode)];
}

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityOfOneStepOnly) {
  Rigidbody& rb = GameObject::Create("Body").AddComponent<Rigidbody>();
  rb.SetMass(2);
  // With gravity off, the push is the only thing that changes the speed.
  rb.SetUseGravity(false);
  rb.AddForce(Vector3(0, 0, 10), GetParam().mode);
  world.Tick(kDt);
  EXPECT_NEAR(rb.GetVelocity().z, GetParam().expectedSpeed, 1e-5);
  // The position moves by the new speed within the same step, since the velocity is updated first.
  EXPECT_NEAR(rb.GetPosition().z, GetParam().expectedSpeed * kDt, 1e-5);
  world.Tick(kDt);  // the push was used up by the first step
  EXPECT_NEAR(rb.GetVelocity().z, GetParam().expectedSpeed, 1e-5);
}

// Mass counts for Force and Impulse only, and the step length for Force and Acceleration only. A
// push of 10 on mass 2 gives 10 * 0.02 / 2 = 0.1, then 0.2, then 5, then 10.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 10 * kDt / 2},
                                           ForceCase{ForceMode::Acceleration, 10 * kDt},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, 10}));

TEST_F(PhysicsTest, ForcesAddedEveryFrameWaitForTheNextStepAndNoneIsLost) {
  LoadScene(R"({"objects": [{"name": "Runner",
    "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "FramePusher"}]}]})");
  // At 60 frames per second and 50 steps per second, steps come in frames 2-6,
  // 8-12, ...: frame 7 has none, so frame 8's step applies the pushes of
  // frames 6 and 7. A push added in the last frame waits for the next step.
  const struct {
    // Counted from the start of the test, not from the row before.
    int frames;
    // A frame's steps run before its Update, so frame 6's step applies the pushes of frames 1 to
    // 5.
    int pushesApplied;
  } table[] = {{1, 0}, {2, 1}, {6, 5}, {7, 5}, {8, 7}, {60, 59}, {61, 59}, {62, 61}};
  int ran = 0;
  for (const auto& row : table) {
    // Runs only the frames still missing: going from row 2 to row 6 takes 4 more.
    world.RunFrames(row.frames - ran);
    ran = row.frames;
    // After 8 frames, 7 pushes have been applied and the speed is 7 * 0.02 = 0.14. A lost push
    // would be off by 0.02, far more than the tolerance.
    EXPECT_NEAR(Body("Runner").GetVelocity().z, row.pushesApplied * kDt, 1e-5) << "after frame " << row.frames;
  }
}

TEST_F(PhysicsTest, TriggersReportEveryStepOfOverlapToBothSides) {
  // The water overlaps the ground too, but two static colliders never pair.
  LoadScene(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Water", "position": [3, 1, 0],
     "components": [{"type": "BoxCollider", "size": [12, 1, 3], "isTrigger": true}, {"type": "ContactProbe"}]},
    {"name": "Ball", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactProbe"}]},
    {"name": "Rig", "position": [6, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "ContactProbe"}]},
    {"name": "Part", "parent": "Rig",
     "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "ContactProbe"}]}]})");
  // The water spans x from -3 to 9 and heights 0.5 to 1.5, so the ball and the part are inside it
  // from the first step. Rig holds the body but no collider; its child Part holds the collider.
  world.RunFrames(10);  // 8 steps
  std::vector<std::pair<int, std::string>> ball, part;
  for (int step = 1; step <= 8; ++step) {
    ball.emplace_back(step, "Ball");
    part.emplace_back(step, "Part");
  }
  // The whole list of steps is compared, so a missing, repeated or misnumbered report fails.
  EXPECT_EQ(Probe("Water").StaysFrom("Ball"), ball);
  // The other side is reported under the name of the collider's object, Part, and not under that
  // of the body's object.
  EXPECT_EQ(Probe("Water").StaysFrom("Part"), part);
  // Two colliders over 8 steps make 16, which leaves no room for a report about the ground.
  EXPECT_EQ(Probe("Water").stays.size(), 16u);
  // Rig hears as much as Part does: a contact reaches the object with the collider and also the
  // one with its body.
  for (const char* side : {"Ball", "Rig/Part", "Rig"}) {
    EXPECT_EQ(Probe(side).stays.size(), 8u) << side;
    EXPECT_EQ(Probe(side).StaysFrom("Water").size(), 8u) << side;
  }
  // Resting on the ground is a collision, reported once on each side.
  EXPECT_EQ(Probe("Ball").enters.size(), 1u);
  // The part's touch on the ground is likewise passed up to the body's object.
  EXPECT_EQ(Probe("Rig").enters.size(), 1u);
}

TEST_F(PhysicsTest, CollisionEnterComesOncePerContactAndAgainAfterSeparation) {
  LoadScene(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactProbe"}]},
    {"name": "Ball", "position": [0, 1.5, 0],
     "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactProbe"}]}]})");
  world.RunFrames(120);  // lands after about 0.3 s, then rests
  // These references stay good to the end of the test, because moving the ball does not replace
  // its components.
  ContactProbe& ball = Probe("Ball");
  ContactProbe& ground = Probe("Ground");
  // Checked before indexing, since reading enters[0] of an empty list is undefined.
  ASSERT_EQ(ball.enters.size(), 1u);
  ASSERT_EQ(ground.enters.size(), 1u);
  EXPECT_EQ(ball.enters[0].other, "Ground");
  // The ground has a collider but no body.
  EXPECT_EQ(ball.enters[0].rigidbody, nullptr);
  // The normal points towards the listener, so it is up for the ball and down for the ground.
  // Rounding takes out small solver noise before the comparison.
  EXPECT_TRUE(ApproximatelyEqual(glm::round(ball.enters[0].normal), vec3::up));
  // The ball falls 0.5 before touching and arrives at about 3.1 per second; the lower bound leaves
  // room for stepping.
  EXPECT_GT(ball.enters[0].relativeVelocity.y, 2.5f);  // the ground rushing up at the falling ball
  EXPECT_EQ(ground.enters[0].other, "Ball");
  // The body is the very component in the scene, so the pointers are compared.
  EXPECT_EQ(ground.enters[0].rigidbody, &Body("Ball"));
  EXPECT_TRUE(ApproximatelyEqual(glm::round(ground.enters[0].normal), vec3::down));

  // Lifting the ball ends the resting contact. It then falls 2 units in about 0.64 seconds, well
  // within the 120 frames.
  Find("Ball").GetTransform().SetPosition(Vector3(0, 3, 0));
  world.RunFrames(120);
  EXPECT_EQ(ball.enters.size(), 2u);
  EXPECT_EQ(ground.enters.size(), 2u);
}

TEST_F(PhysicsTest, ContactsReachDisabledBehavioursButNotThoseBeingDestroyed) {
  // The ball lands on the seam of two boxes: both contacts begin in one step.
  LoadScene(R"({"objects": [
    {"name": "Left", "position": [-0.5, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Right", "position": [0.5, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"},
       {"type": "OneShotContact"}, {"type": "ContactProbe", "enabled": false}]}]})");
  // The counter is static and may hold a count from an earlier run.
  OneShotContact::heard = 0;
  world.RunFrames(60);
  // Two contacts begin together, yet only the first is heard: the request to destroy itself
  // already shuts the component out of the second.
  EXPECT_EQ(OneShotContact::heard, 1);
  EXPECT_EQ(Find("Ball").GetComponent<OneShotContact>(), nullptr);
  std::vector<std::string> heard;
  // The probe is disabled in the scene and still hears both contacts.
  for (auto& e : Probe("Ball").enters) heard.push_back(e.other);
  // The order of two contacts that begin in one step is not part of what is tested, so the names
  // are sorted first.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"Left", "Right"}));
}

struct RemovalCase {
  const char* name;
  // Must take both of the floor's colliders out, the solid one and the trigger around the ball.
  std::function<void(World&, GameObject& floor)> remove;
  friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
};

class Removal : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, TakesCollidersOutOfTheWorld) {
  LoadScene(R"({"objects": [
    {"name": "Floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20]},
                                     {"type": "BoxCollider", "center": [0, 1, 0], "size": [4, 1, 4], "isTrigger": true}]},
    {"name": "Ball", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactProbe"}]}]})");
  // 240 frames are 4 seconds and hold 200 steps. The trigger spans heights 0.5 to 1.5, so the ball
  // is inside it from the start.
  world.RunFrames(240);  // long enough for the resting ball to fall asleep
  ContactProbe& ball = Probe("Ball");
  // One report per step, so a ball that has fallen asleep must go on being reported.
  EXPECT_EQ(ball.stays.size(), 200u);
  EXPECT_NEAR(Pos("Ball").y, 1.0f, 0.02f);

  GetParam().remove(world, Find("Floor"));
  world.Tick();  // destruction completes at the end of this frame
  // Counted after the frame of the removal, so that a report made during that frame is not held
  // against it.
  const std::size_t heard = ball.stays.size();
  world.RunFrames(30);
  EXPECT_EQ(ball.stays.size(), heard);
  // The sleeping ball has to be woken by the removal. Half a second of fall then covers about 1.2
  // units, from 1 to below 0.
  EXPECT_LT(Pos("Ball").y, 0.0f);  // nothing holds it any more
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Removal,
    ::testing::Values(RemovalCase{"DestroyColliders",
                                  [](World& w, GameObject& floor) {
                                    // Destroys both colliders but leaves the object and its other
                                    // components.
                                    for (Collider* c : floor.GetComponents<Collider>()) w.Destroy(c);
                                  }},
                      RemovalCase{"DisableColliders",
                                  [](World&, GameObject& floor) {
                                    for (Collider* c : floor.GetComponents<Collider>()) c->SetEnabled(false);
                                  }},
                      RemovalCase{"DeactivateObject", [](World&, GameObject& floor) { floor.SetActive(false); }},
                      RemovalCase{"DestroyObject", [](World& w, GameObject& floor) { w.Destroy(&floor); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BodyRemovalCase {
  const char* name;
  std::function<void(World&, Rigidbody&)> remove;
  friend void PrintTo(const BodyRemovalCase& c, std::ostream* os) { *os << c.name; }
};

class BodyRemoval : public PhysicsTest, public ::testing::WithParamInterface<BodyRemovalCase> {};

// The crate's collider sits on a child, so it belongs to the body through the parent. When the
// body goes, the collider must stay in the world as a static one, where the crate had got to.
TEST_P(BodyRemoval, LeavesItsCollidersStatic) {
  LoadScene(R"({"objects": [
    {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "Rigidbody"}]},
    {"name": "Lid", "parent": "Crate", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
    {"name": "Ball", "position": [0, 8, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
  // The crate is in mid-fall when its body is taken away, so its stopping is a visible change.
  world.RunFrames(10);
  Rigidbody& crate = Body("Crate");
  Collider& lid = *Find("Crate/Lid").GetComponent<Collider>();
  EXPECT_EQ(lid.GetAttachedRigidbody(), &crate);
  GetParam().remove(world, crate);
  // Lets a destruction complete before the attachment and the height are read.
  world.Tick();
  EXPECT_EQ(lid.GetAttachedRigidbody(), nullptr);
  const float stopped = Pos("Crate").y;
  world.RunFrames(120);
  // Exact, because nothing simulates the crate any longer.
  EXPECT_EQ(Pos("Crate").y, stopped);
  // Half the lid's height of 1 plus the ball's radius of 0.5.
  EXPECT_NEAR(Pos("Ball").y, stopped + 0.5f + 0.5f, 0.02f);  // resting on the lid
}

INSTANTIATE_TEST_SUITE_P(Physics, BodyRemoval,
                         ::testing::Values(BodyRemovalCase{"Destroy", [](World& w, Rigidbody& rb) { w.Destroy(&rb); }},
                                           BodyRemovalCase{"Disable",
                                                           [](World&, Rigidbody& rb) { rb.SetEnabled(false); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
  LoadScene(R"({"objects": [
    {"name": "Platform", "components": [{"type": "Rigidbody", "isKinematic": true},
                                        {"type": "BoxCollider", "size": [4, 0.2, 4]}]},
    {"name": "Ball", "position": [0, 0.6, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
  Transform& platform = Find("Platform").GetTransform();
  for (int frame = 1; frame <= 60; ++frame) {
    // Worked out from the frame number and not added up, so rounding does not build up: frame 60
    // gives 0.6.
    platform.SetPosition(Vector3(0, 0.01f * frame, 0));
    world.Tick();
  }
  EXPECT_FLOAT_EQ(platform.GetPosition().y, 0.6f);  // gravity does not act on it
  // The platform's height, half its thickness of 0.2, and the ball's radius. The tolerance allows
  // for the ball lagging a little behind a moving platform.
  EXPECT_NEAR(Pos("Ball").y, 0.6f + 0.1f + 0.5f, 0.03f);

  Rigidbody& rb = Body("Platform");
  rb.SetIsKinematic(false);
  world.RunFrames(30);
  // Half a second of fall takes it from 0.6 to about -0.6.
  EXPECT_LT(platform.GetPosition().y, 0.0f);  // now it falls
  rb.SetIsKinematic(true);
  // One frame passes with the body kinematic before the height it must hold is read.
  world.Tick();
  const float held = platform.GetPosition().y;
  world.RunFrames(30);
  EXPECT_EQ(platform.GetPosition().y, held);
  // The speed gained in the fall must be gone, not kept for later.
  EXPECT_EQ(rb.GetVelocity(), vec3::zero);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestCollider) {
  // Along +Z from the origin: a trigger, one part of a compound body (turned a
  // quarter about Y, so its other part lies off to the left), a wall scaled
  // to a depth of 2.
  LoadScene(R"({"objects": [
    {"name": "Sensor", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Crate", "position": [0, 0, 5], "rotation": [0, 90, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true}]},
    {"name": "Aside", "parent": "Crate", "position": [3, 0, -2],
     "components": [{"type": "BoxCollider", "size": [1, 1, 3]}]},
    {"name": "Ahead", "parent": "Crate", "components": [{"type": "SphereCollider"}]},
    {"name": "Wall", "position": [0, 0, 8], "scale": [1, 1, 2], "components": [{"type": "BoxCollider"}]}]})");
  // Aside's offset (3, 0, -2) under a quarter turn about Y becomes (-2, 0, -3), which from the
  // crate at Z 5 puts it at (-2, 0, 2) with its long side along X. The wall, 1 deep and scaled by
  // 2, spans Z 7 to 9.
  const struct {
    // The direction need not have unit length: the row with (0, 0, 3) still expects 4.5. A zero
    // direction hits nothing.
    Vector3 origin, direction;
    // A limit of 4 stops short of the sphere's surface at 4.5, so that row finds nothing.
    float maxDistance;
    bool hitTriggers;
    const char* hit;  // nullptr: nothing
    float distance;
    Vector3 normal;
  } table[] = {
      {{0, 0, 0}, {0, 0, 1}, Physics::kInfinity, true, "Sensor", 1.5f, {0, 0, -1}},
      {{0, 0, 0}, {0, 0, 3}, Physics::kInfinity, false, "Ahead", 4.5f, {0, 0, -1}},
      {{0, 0, 0}, {0, 0, 1}, 4.0f, false, nullptr, 0, {}},
      {{0, 0, 6}, {0, 0, 1}, Physics::kInfinity, true, "Wall", 1.0f, {0, 0, -1}},
      {{0, 0, 20}, {0, 0, -1}, Physics::kInfinity, true, "Wall", 11.0f, {0, 0, 1}},
      // The turned part lies along X from -3.5 to -0.5, at Z 1.5 to 2.5.
      {{-3.2f, 5, 2}, {0, -1, 0}, Physics::kInfinity, true, "Aside", 4.5f, {0, 1, 0}},
      {{-2, 0, -5}, {0, 0, 1}, Physics::kInfinity, true, "Aside", 6.5f, {0, 0, -1}},
      {{0, 0, 0}, {0, 0, 0}, Physics::kInfinity, true, nullptr, 0, {}},
      {{0, 0, 0}, {0, 1, 0}, Physics::kInfinity, true, nullptr, 0, {}},
  };
  for (const auto& row : table) {
    // The row is bound by reference, so subtracting the table's start gives its index.
    SCOPED_TRACE(::testing::Message() << "ray " << &row - table << " to " << (row.hit ? row.hit : "nothing"));
    RaycastHit hit;
    const bool found = Physics::Raycast(row.origin, row.direction, hit, row.maxDistance, row.hitTriggers);
    ASSERT_EQ(found, row.hit != nullptr) << (row.hit ? row.hit : "nothing");
    // The hit's fields are checked only when something was found, which also keeps the zero
    // direction away from the normalize below.
    if (!found) continue;
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), row.hit);
    EXPECT_NEAR(hit.distance, row.distance, 1e-3);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hit.normal, row.normal, 1e-3f))) << row.hit;
    // The distance is in world units along the normalised direction, whatever length the given one
    // had.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(hit.point, row.origin + glm::normalize(row.direction) * row.distance, 1e-3f)));
  }

  std::vector<std::string> all;
  // Expects the hits in order of distance, 1.5, 4.5 and 7, with the trigger included by default.
  // Aside does not appear because it lies off the ray.
  for (const RaycastHit& h : Physics::RaycastAll(vec3::zero, vec3::forward))
    all.push_back(h.collider->GetGameObject().GetName());
  EXPECT_EQ(all, (std::vector<std::string>{"Sensor", "Ahead", "Wall"}));

  // Queries see changes made since the last step.
  Find("Crate/Ahead").GetComponent<Collider>()->SetEnabled(false);
  // With a depth of 2, a centre at Z 4 puts the near face at 3.
  Find("Wall").GetTransform().SetPosition(Vector3(0, 0, 4));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, hit, Physics::kInfinity, false));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Wall");
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3);
}

struct LeaveCase {
  const char* name;
  // Called from inside a trigger callback, in the middle of a step, so it removes things while
  // contacts are being reported.
  std::function<void(World&)> act;
  friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class LeavingContacts : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// A frame of three steps: the first step's call takes one side away, and the
// two later steps of the same frame (and every frame after) report nothing
// of it, on either side.
TEST_P(LeavingContacts, AreNotReportedLaterInTheFrame) {
  LoadScene(R"({"objects": [
    {"name": "Water", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true},
      {"type": "ContactProbe"}, {"type": "FirstStay"}]},
    {"name": "Ball", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "ContactProbe"}]},
    {"name": "Skin", "parent": "Ball", "components": [{"type": "SphereCollider"}]}]})");
  // Must be in place before the tick, because the first overlap is reported in that frame's first
  // step.
  FirstStay::react = GetParam().act;
  // Turns null when the probe is destroyed, as happens when the whole ball goes; a plain pointer
  // would be left dangling.
  Ref<ContactProbe> ball(&Probe("Ball"));
  world.Tick(3 * kDt);
  // Cleared so that the reaction does not carry over into another test.
  FirstStay::react = nullptr;
  // The one report is the call that set off the removal; the two later steps must add none.
  EXPECT_EQ(Probe("Water").stays.size(), 1u);
  if (ball) {
    // None or one, because the removal may happen before or after the ball's side is told of the
    // first step.
    EXPECT_LE(ball->stays.size(), 1u);
  }
  // Later frames must not bring the pair back either.
  world.RunFrames(10);
  EXPECT_EQ(Probe("Water").stays.size(), 1u);
  if (ball) {
    EXPECT_LE(ball->stays.size(), 1u);
  }
}

// The reaction is given only the world, so each case finds its target by path. Some rows remove
// the trigger's side and some the ball's, by collider, by body or as a whole object.
INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingContacts,
    ::testing::Values(
        LeaveCase{"DestroyTrigger", [](World& w) { w.Destroy(w.FindByPath("Water")->GetComponent<Collider>()); }},
        LeaveCase{"DisableTrigger",
                  [](World& w) { w.FindByPath("Water")->GetComponent<Collider>()->SetEnabled(false); }},
        LeaveCase{"DestroyOtherCollider",
                  [](World& w) { w.Destroy(w.FindByPath("Ball/Skin")->GetComponent<Collider>()); }},
        LeaveCase{"DisableOtherCollider",
                  [](World& w) { w.FindByPath("Ball/Skin")->GetComponent<Collider>()->SetEnabled(false); }},
        // Its collider stays behind as a static one, which no static trigger pairs with.
        LeaveCase{"DestroyOtherBody", [](World& w) { w.Destroy(w.FindByPath("Ball")->GetComponent<Rigidbody>()); }},
        LeaveCase{"DisableOtherBody",
                  [](World& w) { w.FindByPath("Ball")->GetComponent<Rigidbody>()->SetEnabled(false); }},
        LeaveCase{"DestroyOtherObject", [](World& w) { w.Destroy(w.FindByPath("Ball")); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ARestingContactThatWakesIsNotANewOne) {
  LoadScene(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Crate", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactProbe"}]}]})");
  world.RunSeconds(4);  // asleep on the ground
  ContactProbe& crate = Probe("Crate");
  // The landing is the one contact so far, and the baseline for the counts below.
  ASSERT_EQ(crate.enters.size(), 1u);
  // Woken by a push, it slides along the ground without leaving it.
  Body("Crate").AddForce(Vector3(2, 0, 0), ForceMode::VelocityChange);
  world.RunSeconds(1);
  EXPECT_GT(Pos("Crate").x, 0.2f);
  // Waking and sliding must not be reported as a new contact, since the boxes never parted.
  EXPECT_EQ(crate.enters.size(), 1u);
  // Asleep again, lifted off and dropped, it touches down anew.
  world.RunSeconds(3);
  // Raising it by 1 breaks the contact, and the fall back takes about 0.45 seconds, within the
  // second that follows.
  Find("Crate").GetTransform().SetPosition(Pos("Crate") + Vector3(0, 1, 0));
  world.RunSeconds(1);
  EXPECT_EQ(crate.enters.size(), 2u);
}

// Code changes to fields and transforms, with no step between, are seen by
// the next query: the module hears of them rather than looking.
TEST_F(PhysicsTest, QueriesSeeEveryKindOfChangeMadeByCode) {
  LoadScene(R"({"objects": [
    {"name": "Holder", "position": [0, 0, 5]},
    {"name": "Wall", "parent": "Holder", "components": [{"type": "BoxCollider"}]},
    {"name": "Crate", "position": [0, 0, 20], "components": [{"type": "Rigidbody", "isKinematic": true}]}]})");
  // Takes the loaded scene through a frame first, so the rows test changes to a world already
  // running.
  world.Tick();
  // Held by reference because a later row moves the wall under another parent, after which its old
  // path no longer finds it.
  BoxCollider& wall = *Find("Holder/Wall").GetComponent<BoxCollider>();
  // The rows build on each other and must keep their order. With size 3 and centre 1, a parent
  // scaled by 2 at Z 5 puts the wall's middle at 7 and its near face at 7 - 3 = 4. Under the crate
  // at 20 the scale is gone, and the face is at 20 + 1 - 1.5 = 19.5.
  const struct {
    const char* change;
    std::function<void()> act;
    float distance;  // of the nearest hit along +Z from the origin
  } table[] = {
      {"as loaded", [] {}, 4.5f},
      {"size", [&] { wall.SetSize(Vector3(1, 1, 3)); }, 3.5f},
      {"centre", [&] { wall.SetCenter(Vector3(0, 0, 1)); }, 4.5f},
      {"parent's scale", [&] { Find("Holder").GetTransform().SetLocalScale(Vector3(1, 1, 2)); }, 4.0f},
      {"parent's position", [&] { Find("Holder").GetTransform().SetPosition(Vector3(0, 0, 7)); }, 6.0f},
      {"parent", [&] { wall.GetTransform().SetParent(&Find("Crate").GetTransform(), false); }, 19.5f},
      {"body moved", [&] { Find("Crate").GetTransform().SetPosition(Vector3(0, 0, 10)); }, 9.5f},
      {"part becomes a trigger", [&] { wall.SetIsTrigger(true); }, 9.5f},
  };
  for (const auto& row : table) {
    // No tick comes between the change and the query, so the query itself has to bring the
    // collider up to date.
    row.act();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, hit)) << row.change;
    EXPECT_NEAR(hit.distance, row.distance, 1e-3) << row.change;
  }
  RaycastHit hit;
  // The wall is now a trigger, so a query that leaves triggers out finds nothing, though the last
  // row still hit it at 9.5.
  EXPECT_FALSE(Physics::Raycast(vec3::zero, vec3::forward, hit, Physics::kInfinity, false));
}

}  // namespace
