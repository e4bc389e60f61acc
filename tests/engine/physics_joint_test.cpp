/*
 * Checks joints between rigid bodies by running small simulated worlds: a test loads a scene
 * written as JSON, lets simulated time pass, then compares positions and angles with what the
 * geometry allows. A shared fixture looks objects up by path, and two parameterised suites built
 * on it put a table of cases through one scene layout. The hinge and cone-twist tests measure
 * limits; the others change what a joint depends on while it is live, such as kinematic state,
 * components, the connected body or the whole world. Distances and angles have tolerances because
 * a solver holds a joint only approximately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265f;

class JointTest : public WorldTest {
 protected:
  Transform& T(const std::string& path) { return Find(path).GetTransform(); }
  // Dereferences the lookup directly, so the object at the path must carry a Rigidbody.
  Rigidbody& Body(const std::string& path) { return *Find(path).GetComponent<Rigidbody>(); }
  // The angle in degrees between two unit directions.
  static float Between(const Vector3& a, const Vector3& b) {
    // Rounding can take the dot product of two normalised vectors slightly past 1, where acos
    // returns NaN; the clamp turns that into an angle of 0 or 180.
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * kRadToDeg;
  }
};

// A bar of length 2 along X, hinged at its left end about Z; gravity swings
// its free end down, which is a negative turn about Z.
struct HingeCase {
  const char* name;
  // Spliced into the HingeJoint object right after the anchor's comma, so it must hold at least
  // one field and must not end in a comma.
  const char* fields;
  float restAngle;  // degrees about Z
  friend void PrintTo(const HingeCase& c, std::ostream* os) { *os << c.name; }
};

class Hinge : public JointTest, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(Hinge, HoldsTheBodyAboutItsAxisAndWithinItsLimits) {
  // The joint names no connected body, so the bar hangs from a fixed point in the world. The
  // closing text ends, in order, the joint, the component list, the bar, the object list and the
  // scene.
  LoadScene(std::string(R"({"objects": [
    {"name": "Bar", "position": [1, 5, 0], "components": [{"type": "Rigidbody"},
      {"type": "BoxCollider", "size": [2, 0.2, 0.2]},
      {"type": "HingeJoint", "anchor": [-1, 0, 0], )") +
            GetParam().fields + "}]}]}");
  // Long enough for the bar to fall against its limit and come to rest there, so that a settled
  // angle is measured.
  world.RunSeconds(4);
  const Quaternion q = T("Bar").GetRotation();
  // Only a turn about Z.
  EXPECT_NEAR(std::abs(q.x) + std::abs(q.y), 0, 1e-3);
  // A turn of t about Z has z = sin(t/2) and w = cos(t/2), so doubling atan2(z, w) gives t with
  // its sign. For -30 degrees, z is -0.259 and w is 0.966, which gives -15 and then -30.
  EXPECT_NEAR(2 * std::atan2(q.z, q.w) * kRadToDeg, GetParam().restAngle, 2.0f);
  // The hinged end stays where it was.
  const Vector3 pivot = T("Bar").TransformPoint(Vector3(-1, 0, 0));
  // The bar's centre starts at (1, 5, 0) and its anchor lies 1 to the left, which puts the hinge
  // at (0, 5, 0).
  EXPECT_LT(glm::distance(pivot, Vector3(0, 5, 0)), 0.02f);
}

// The two limits differ in size in every row, so a mix-up of lower and upper, or of the sign,
// shows in the resting angle. In the last row the bar reaches +30 about -Z, which reads as -30
// about Z.
INSTANTIATE_TEST_SUITE_P(
    Joints, Hinge,
    ::testing::Values(
        HingeCase{"AtLowerLimit", R"("axis": [0, 0, 1], "useLimits": true, "minAngle": -30, "maxAngle": 45)", -30},
        // Starting outside its limits, it is brought to the nearer one.
        HingeCase{"AboveZero", R"("axis": [0, 0, 1], "useLimits": true, "minAngle": 20, "maxAngle": 60)", 20},
        // About -Z the fall is a positive turn, stopped by the upper limit.
        HingeCase{"ReversedAxis", R"("axis": [0, 0, -1], "useLimits": true, "minAngle": -45, "maxAngle": 30)", -30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JointTest, ConeTwistChainOfSixHangsFromAFixedBodyWithinItsLimits) {
  // The chain starts level along X from a kinematic hook; each joint lets its
  // link swing 30 degrees from where it took hold, so the sagging chain ends
  // at its limits.
  std::string objects = R"({"name": "Hook", "position": [0, 10, 0],
    "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})";
  // Link i is centred at i - 0.5, so its anchor at -0.5 falls on the right end of the link before:
  // link 6 sits at 5.5 and is held at 5. Boxes 0.9 long leave a gap of 0.1 between neighbouring
  // links.
  for (int i = 1; i <= 6; ++i) {
    // The first link has no link before it and joins to the hook.
    const std::string prev = i == 1 ? "Hook" : "Link" + std::to_string(i - 1);
    objects += R"(, {"name": "Link)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i - 0.5) +
               R"(, 10, 0], "components": [{"type": "Rigidbody", "mass": 0.5},
      {"type": "BoxCollider", "size": [0.9, 0.2, 0.2]},
      {"type": "ConeTwistJoint", "connectedBody": {"ref": ")" +
               prev + R"("}, "anchor": [-0.5, 0, 0], "axis": [1, 0, 0], "swingLimit": 30, "twistLimit": 10}]})";
  }
  LoadScene(R"({"objects": [)" + objects + "]}");
  // The last link is spun about its own axis: the twist limits stop it.
  Body("Link6").SetAngularVelocity(Vector3(30, 0, 0));
  world.RunSeconds(5);
  // The three previous values start as the hook's own rotation, X axis and centre. The hook is
  // kinematic and stays put, so link 1 can be measured against it like any later pair.
  Quaternion previousRotation = IdentityRotation();
  Vector3 previousAxis = vec3::right;
  Vector3 previousEnd = Vector3(0, 10, 0);
  float largest = 0;
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "Link" + std::to_string(i);
    const Transform& link = T(name);
    const Vector3 axis = link.TransformDirection(vec3::right);
    const float swing = Between(axis, previousAxis);
    largest = std::max(largest, swing);
    // The 3 degrees on top of the limit allow for the solver's give under load.
    EXPECT_LT(swing, 30 + 3.0f) << name;
    // The turn about the link's own axis relative to the one before.
    const Quaternion relative = glm::inverse(previousRotation) * link.GetRotation();
    // The doubled atan2 spans -360 to 360, because a quaternion and its negative are the same
    // rotation.
    const float twist = std::abs(2 * std::atan2(relative.x, relative.w) * kRadToDeg);
    // Takes the shorter way round: a twist of 5 degrees may come out as 355 from the negated
    // quaternion, and 360 - 355 gives 5 again.
    EXPECT_LT(std::min(twist, 360 - twist), 10 + 3.0f) << name;
    previousRotation = link.GetRotation();
    // The left end of a link must still meet the right end of the one before, or the hook's centre
    // for link 1.
    EXPECT_LT(glm::distance(link.TransformPoint(Vector3(-0.5f, 0, 0)), previousEnd), 0.05f) << name;
    previousAxis = axis;
    previousEnd = link.TransformPoint(Vector3(0.5f, 0, 0));
  }
  EXPECT_GT(largest, 25.0f);  // the limits hold the chain up, not stiffness
  // A chain still straight would end at x = 6, so a smaller value shows that it sagged.
  EXPECT_LT(previousEnd.x, 6.0f);
}

// The anchor 0.55 above Lower's centre lies at height 4.45, halfway across the gap of 0.1 between
// the boxes. The centres are 1.1 apart, which is the distance checked throughout.
TEST_F(JointTest, BodiesSwitchBetweenKinematicAndDynamicUnderALiveJoint) {
  LoadScene(R"({"objects": [
    {"name": "Upper", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "size": [0.5, 1, 0.5]}]},
    {"name": "Lower", "position": [0, 3.9, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "size": [0.5, 1, 0.5]},
      {"type": "FixedJoint", "connectedBody": {"ref": "Upper"}, "anchor": [0, 0.55, 0]}]}]})");
  Rigidbody& upper = Body("Upper");
  Rigidbody& lower = Body("Lower");
  auto gap = [&] { return T("Upper").GetPosition().y - T("Lower").GetPosition().y; };

  lower.SetIsKinematic(false);  // hangs from the held upper body
  world.RunSeconds(1);
  EXPECT_NEAR(T("Lower").GetPosition().y, 3.9f, 0.02f);
  upper.SetIsKinematic(false);  // both fall, still joined
  world.RunSeconds(0.5);
  // Half a second of free fall covers about 1.2 units, which takes the upper body from 5 to below
  // 4.
  EXPECT_LT(T("Upper").GetPosition().y, 4.0f);
  EXPECT_NEAR(gap(), 1.1f, 0.02f);
  upper.SetIsKinematic(true);  // caught again
  // One frame runs with the body kinematic again before its height is taken as the reference.
  world.Tick();
  const float caught = T("Upper").GetPosition().y;
  world.RunSeconds(1);
  // Compared exactly, since the simulation must not move a kinematic body at all, even with a
  // weight hanging from it.
  EXPECT_EQ(T("Upper").GetPosition().y, caught);
  EXPECT_NEAR(gap(), 1.1f, 0.02f);
  lower.SetIsKinematic(true);  // both frozen: the joint rests
  upper.GetTransform().SetPosition(Vector3(3, 5, 0));
  world.RunSeconds(0.5);
  EXPECT_NEAR(T("Lower").GetPosition().x, 0, 1e-5);
  lower.SetIsKinematic(false);  // and takes hold again where the upper body now is
  world.RunSeconds(2);
  // The joint keeps the offset it was made with: the lower body is drawn across to x = 3 instead
  // of being held 3 units to the side.
  EXPECT_NEAR(T("Lower").GetPosition().x, 3, 0.05f);
  EXPECT_NEAR(gap(), 1.1f, 0.05f);
}

struct BreakCase {
  const char* name;
  // Runs once the bob has settled under the hook. It may destroy either object's parts, so the
  // test looks the bob up afresh afterwards.
  std::function<void(World&, GameObject& hook, GameObject& bob)> act;
  // Whether the bob is expected to drop once the action is done.
  bool falls;
  friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

class JointBodies : public JointTest, public ::testing::WithParamInterface<BreakCase> {};

// The bob's anchor, 1 above its centre, coincides with the hook's centre at height 5. It hangs
// straight down from the start, so a held bob stays at height 4 without swinging.
TEST_P(JointBodies, JointFollowsItsBodiesOutOfTheSimulationAndBack) {
  LoadScene(R"({"objects": [
    {"name": "Hook", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
      {"type": "SphereCollider", "radius": 0.2}]},
    {"name": "Bob", "position": [0, 4, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.3},
      {"type": "HingeJoint", "connectedBody": {"ref": "Hook"}, "anchor": [0, 1, 0], "axis": [0, 0, 1]}]}]})");
  world.RunSeconds(0.5);
  // Stops here if the joint was not holding in the first place, since the outcome of the action
  // would then mean nothing.
  ASSERT_NEAR(T("Bob").GetPosition().y, 4, 0.02f);
  GetParam().act(world, Find("Hook"), Find("Bob"));
  world.RunSeconds(0.5);
  // A released bob falls about 1.2 units in the half second, from 4 to below 3, far outside the
  // tolerance for a held one.
  if (GetParam().falls)
    EXPECT_LT(T("Bob").GetPosition().y, 3.0f);
  else
    EXPECT_NEAR(T("Bob").GetPosition().y, 4, 0.02f);
}

Rigidbody& RbOf(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
// Looks the joint up by its base type, so it finds a joint of whatever kind; the object must have
// one.
Joint& JointOf(GameObject& go) { return *go.GetComponent<Joint>(); }

INSTANTIATE_TEST_SUITE_P(
    Joints, JointBodies,
    ::testing::Values(
        BreakCase{"Held", [](World&, GameObject&, GameObject&) {}, false},
        BreakCase{"DestroyConnectedBody", [](World& w, GameObject& hook, GameObject&) { w.Destroy(&RbOf(hook)); },
                  true},
        BreakCase{"DestroyConnectedObject", [](World& w, GameObject& hook, GameObject&) { w.Destroy(&hook); }, true},
        BreakCase{"DisableConnectedBody", [](World&, GameObject& hook, GameObject&) { RbOf(hook).SetEnabled(false); },
                  true},
        BreakCase{"DisableAndEnableConnectedBody",
                  [](World& w, GameObject& hook, GameObject&) {
                    // The frame between the two calls runs with the hook's body out of the
                    // simulation, so the joint has to be taken up again and not merely left alone.
                    RbOf(hook).SetEnabled(false);
                    w.Tick();
                    RbOf(hook).SetEnabled(true);
                  },
                  false},
        BreakCase{"DestroyJoint", [](World& w, GameObject&, GameObject& bob) { w.Destroy(&JointOf(bob)); }, true},
        BreakCase{"DisableJoint", [](World&, GameObject&, GameObject& bob) { JointOf(bob).SetEnabled(false); }, true},
        // Its collider is left static where it was; the hook stays whole.
        BreakCase{"DestroyOwnBody", [](World& w, GameObject&, GameObject& bob) { w.Destroy(&RbOf(bob)); }, false},
        BreakCase{"DeactivateOwnObject",
                  [](World& w, GameObject& hook, GameObject& bob) {
                    bob.SetActive(false);
                    w.Tick();
                    bob.SetActive(true);
                  },
                  false},
        // Changes made in place keep the joint.
        BreakCase{"ChangeMassAndParts",
                  [](World&, GameObject&, GameObject& bob) {
                    // The bob ends with a new mass, its own sphere switched off, and a child's box
                    // as its only active shape.
                    RbOf(bob).SetMass(3);
                    bob.GetComponent<Collider>()->SetEnabled(false);
                    GameObject& knob = GameObject::Create("Knob");
                    knob.GetTransform().SetParent(&bob.GetTransform(), false);
                    knob.GetTransform().SetLocalPosition(Vector3(0.3f, 0, 0));
                    knob.AddComponent<BoxCollider>().SetSize(Vector3(0.2f, 0.2f, 0.2f));
                  },
                  false},
        BreakCase{"ReconnectToTheWorld",
                  [](World& w, GameObject& hook, GameObject& bob) {
                    // Must come before the destruction: once the joint holds to the world, losing
                    // the hook no longer matters, whereas in DestroyConnectedObject the same loss
                    // lets the bob fall.
                    JointOf(bob).SetConnectedBody(nullptr);
                    w.Destroy(&hook);
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JointTest, ConnectedBodiesCollideOnlyWhenAskedTo) {
  // Two overlapping boxes joined side by side: pushed apart only with
  // collisions between them switched on.
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable ? "enabled" : "disabled");
    // Each pass gets its own world, so no bodies carry over. The new one is built before the
    // assignment destroys the old one, so both exist for a moment.
    worldPtr = std::make_unique<World>();
    World& w = *worldPtr;
    Scene& s = w.CreateScene("pair");
    LoadSceneJson(w,
                  Json::parse(std::string(R"({"objects": [
      {"name": "A", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "useGravity": false},
        {"type": "BoxCollider"}]},
      {"name": "B", "position": [0.5, 5, 0], "components": [{"type": "Rigidbody", "useGravity": false},
        {"type": "BoxCollider"}, {"type": "ConeTwistJoint", "connectedBody": {"ref": "A"},
        "swingLimit": 90, "twistLimit": 90, "enableCollision": )") +
                              (enable ? "true" : "false") + "}]}]}"),
                  "pair.json", s);
    w.RunSeconds(1);
    const Vector3 a = w.FindByPath("A")->GetTransform().GetPosition();
    const Vector3 b = w.FindByPath("B")->GetTransform().GetPosition();
    // The joint can let the boxes turn instead of part, so either sign counts. The dot product is
    // the cosine of half the angle: below 0.999 means a turn of more than about 5 degrees. Its
    // absolute value is used because a negated quaternion is the same rotation.
    const bool pushed =
        glm::distance(a, b) > 0.55f ||
        std::abs(glm::dot(w.FindByPath("B")->GetTransform().GetRotation(), IdentityRotation())) < 0.999f;
    EXPECT_EQ(pushed, enable);
  }
}

TEST_F(JointTest, UnloadingAndEndingAWorldWithLiveJointsFreesEverything) {
  const std::string chain = R"({"objects": [
    {"name": "Root", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
    {"name": "Arm", "parent": "Root", "position": [1, 0, 0], "components": [{"type": "Rigidbody"},
      {"type": "BoxCollider"}, {"type": "HingeJoint", "connectedBody": {"ref": "Root"}, "axis": [0, 0, 1]}]},
    {"name": "Hand", "parent": "Root/Arm", "position": [1, 0, 0], "components": [{"type": "Rigidbody"},
      {"type": "SphereCollider"}, {"type": "FixedJoint", "connectedBody": {"ref": "Root/Arm"}},
      {"type": "ConeTwistJoint"}]}]})";
  // Scenes 0 and 2 are the same chain with an empty scene between, so the joints are taken down by
  // a scene change and then built again in the same world.
  SetBuildList({chain, R"({"objects": []})", chain});
  world.RunFrames(20);
  world.LoadScene(1);
  world.RunFrames(5);
  EXPECT_EQ(world.FindByPath("Root"), nullptr);
  world.LoadScene(2);
  world.RunFrames(20);
  ASSERT_NE(world.FindByPath("Root/Arm/Hand"), nullptr);
  // Has to be the last use of the world: the check is that tearing it down with bodies and joints
  // still connected completes.
  worldPtr.reset();  // the world goes with its joints live
}

}  // namespace
