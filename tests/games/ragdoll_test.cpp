#include <gtest/gtest.h>

#include "engine/core/animator.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "games/ragdoll/fat.h"
#include "games/ragdoll/fat_chara.h"
#include "games/ragdoll/ragdoll_controller.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

struct RunnerOptions {
  float speed = 10;
  float jump = 3;
  bool gravity = false;
  // The tag of a box under the character; none when empty.
  std::string groundTag;
  bool withFat = true;
};

// A runner whose ragdoll switch sits on the main body, so the main body's
// own rigid body and collider are among the parts it collects. The scene
// data gives every part the flags the runner's start must change: the main
// body frozen, the limb live. The manager comes first in the file so that
// only the start-order rule lets the switch start before it.
std::string RunnerScene(const RunnerOptions& o) {
  const std::string gravity = o.gravity ? "true" : "false";
  std::string objects;
  if (o.withFat)
    objects += R"({"name": "Game", "components": [{"type": "Fat", "_fat": {"ref": "Character"},
      "_ragdollController": {"ref": "Character", "component": "RagdollController"},
      "_rb": {"ref": "Character", "component": "Rigidbody"},
      "_collider": {"ref": "Character", "component": "CapsuleCollider"},
      "_animator": {"ref": "Character", "component": "Animator"},
      "_speed": )" +
               std::to_string(o.speed) + R"(, "_jump": )" + std::to_string(o.jump) + "}]},\n";
  objects += R"({"name": "Character", "position": [0, 1.5, 0], "components": [
      {"type": "Rigidbody", "mass": 2, "isKinematic": true, "useGravity": )" +
             gravity + R"(},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "enabled": false},
      {"type": "Animator"}, {"type": "FatChara"}, {"type": "RagdollController"}]},
    {"name": "Limb", "parent": "Character", "position": [1, 0, 0], "components": [
      {"type": "Rigidbody", "mass": 1, "useGravity": false},
      {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]},
    {"name": "Hidden", "parent": "Character", "active": false, "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
  if (!o.groundTag.empty())
    objects += R"(,
    {"name": "Ground", "tag": ")" +
               o.groundTag + R"(", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [20, 1, 20]}]})";
  return R"({"objects": [)" + objects + "]}";
}

class RunnerTest : public WorldTest {
 protected:
  void Load(const RunnerOptions& o = {}) {
    LoadScene(RunnerScene(o));
    world.Tick();
  }
  GameObject& Character() { return Find("Character"); }
  Rigidbody* MainBody() { return Character().GetComponent<Rigidbody>(); }
  Rigidbody& LimbBody() { return *Find("Character/Limb").GetComponent<Rigidbody>(); }
  Collider& LimbCollider() { return *Find("Character/Limb").GetComponent<Collider>(); }
  RagdollController& Switch() { return *Character().GetComponent<RagdollController>(); }
  Fat& Runner() { return *Find("Game").GetComponent<Fat>(); }
  void Tap() {
    auto& input = world.GetModule<InputModule>();
    input.InjectPress({500, 500});
    input.InjectRelease();
  }
  // Runs frames until one that has a physics step and returns the number of
  // frames run before it: the forces their updates added have all acted
  // once that step is done, and the last frame's have not.
  int TickThroughNextStep(int& frames) {
    for (;;) {
      const double before = world.Time().fixedTime;
      world.Tick();
      ++frames;
      if (world.Time().fixedTime != before) return frames - 1;
    }
  }
};

TEST_F(RunnerTest, StartFreezesTheRagdollAndThenMakesTheMainBodyLive) {
  Load();
  ASSERT_NE(MainBody(), nullptr);
  EXPECT_FALSE(MainBody()->IsKinematic());
  EXPECT_TRUE(Character().GetComponent<CapsuleCollider>()->IsEnabled());
  EXPECT_TRUE(LimbBody().IsKinematic());
  EXPECT_FALSE(LimbCollider().IsEnabled());
  // Active descendants only, in hierarchy order: the main body first.
  ASSERT_EQ(Switch()._rigidbodies.size(), 2u);
  EXPECT_EQ(Switch()._rigidbodies[0].Get(), MainBody());
  EXPECT_EQ(Switch()._rigidbodies[1].Get(), &LimbBody());
  ASSERT_EQ(Switch()._colliders.size(), 2u);
  EXPECT_EQ(Switch()._colliders[1].Get(), &LimbCollider());
  EXPECT_FALSE(Find("Character/Hidden").GetComponent<Rigidbody>()->IsKinematic());
}

// The forward force is added by each frame's update, not by each physics
// step: at 60 frames and 50 steps a second the two differ.
TEST_F(RunnerTest, PushesForwardOncePerFrameWithAForce) {
  Load();
  int frames = 1;
  int pushed = 0;
  while (frames < 60) pushed = TickThroughNextStep(frames);
  // 10 N on 2 kg for one 0.02 s step per frame.
  EXPECT_NEAR(MainBody()->GetVelocity().z, pushed * 10 * 0.02f / 2, 1e-4);
  EXPECT_NEAR(MainBody()->GetVelocity().y, 0, 1e-6);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

class RunnerJumpTest : public RunnerTest, public ::testing::WithParamInterface<float> {};

// Floating, so that the body is in the air throughout and nothing but the
// impulses changes its upward speed: two quick taps and a press held over
// several frames are three impulses, at speed 0 too.
TEST_P(RunnerJumpTest, EveryTapAddsOneUpwardImpulse) {
  const float speed = GetParam();
  Load({.speed = speed, .jump = 3, .gravity = false, .groundTag = ""});
  int frames = 0;
  TickThroughNextStep(frames);
  const float vy0 = MainBody()->GetVelocity().y;
  Tap();
  world.Tick();
  Tap();
  world.Tick();
  auto& input = world.GetModule<InputModule>();
  input.InjectPress({10, 10});
  world.RunFrames(4);
  input.InjectRelease();
  world.RunFrames(2);
  TickThroughNextStep(frames);
  // 3 N s on 2 kg, three times.
  EXPECT_NEAR(MainBody()->GetVelocity().y - vy0, 3 * 3.0f / 2, 1e-4);
  if (speed == 0)
    EXPECT_EQ(MainBody()->GetVelocity().z, 0);
  else
    EXPECT_GT(MainBody()->GetVelocity().z, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RunnerJumpTest, ::testing::Values(10.0f, 0.0f));

// No ground test: a tap in mid-air adds the same impulse as one on the ground.
TEST_F(RunnerTest, ATapInMidAirJumpsAgain) {
  Load({.speed = 0, .jump = 6, .gravity = true, .groundTag = "Untagged"});
  world.RunFrames(60);
  const float rest = Character().GetTransform().GetPosition().y;
  Tap();
  world.RunFrames(12);
  ASSERT_GT(Character().GetTransform().GetPosition().y, rest + 0.2f);
  int frames = 0;
  TickThroughNextStep(frames);
  const float v0 = MainBody()->GetVelocity().y;
  const double t0 = world.Time().fixedTime;
  Tap();
  world.Tick();
  TickThroughNextStep(frames);
  const double flown = world.Time().fixedTime - t0;
  // 6 N s on 2 kg, less what gravity took meanwhile.
  EXPECT_NEAR(MainBody()->GetVelocity().y - v0, 3.0f - 9.81f * flown, 1e-3);
}

struct ContactCase {
  const char* tag;
  bool kills;
  friend std::ostream& operator<<(std::ostream& os, const ContactCase& c) { return os << c.tag; }
};

class RunnerContactTest : public RunnerTest, public ::testing::WithParamInterface<ContactCase> {};

// The character lands on a box of the given tag.
TEST_P(RunnerContactTest, OnlyAnObjectTaggedExactlyObstacleKills) {
  const ContactCase& c = GetParam();
  Load({.speed = 0, .gravity = true, .groundTag = c.tag});
  world.RunFrames(60);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  auto* animator = Character().GetComponent<Animator>();
  if (!c.kills) {
    ASSERT_NE(MainBody(), nullptr);
    EXPECT_NE(Character().GetComponent<FatChara>(), nullptr);
    EXPECT_TRUE(LimbBody().IsKinematic());
    EXPECT_FALSE(LimbCollider().IsEnabled());
    EXPECT_TRUE(animator->IsEnabled());
    return;
  }
  // The main body's parts are gone, the contact component with them, so
  // later contacts reach nothing; the limb is handed to physics.
  EXPECT_EQ(MainBody(), nullptr);
  EXPECT_EQ(Character().GetComponent<Collider>(), nullptr);
  EXPECT_EQ(Character().GetComponent<FatChara>(), nullptr);
  EXPECT_FALSE(animator->IsEnabled());
  EXPECT_FALSE(LimbBody().IsKinematic());
  EXPECT_TRUE(LimbCollider().IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Tags, RunnerContactTest,
                         ::testing::Values(ContactCase{"Obstacle", true}, ContactCase{"obstacle", false},
                                           ContactCase{"Untagged", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// Dead, the runner pushes nothing and taps jump nothing; the switch still
// reaches the limbs though the main body it collected is gone.
TEST_F(RunnerTest, AfterDeathNothingPushesButTheSwitchStillReachesTheLimbs) {
  Load();
  world.RunFrames(5);
  Runner().Death();
  world.Tick();
  ASSERT_EQ(MainBody(), nullptr);
  const Vector3 at = Character().GetTransform().GetPosition();
  Tap();
  world.RunFrames(10);
  EXPECT_EQ(Character().GetTransform().GetPosition(), at);
  EXPECT_EQ(LimbBody().GetVelocity(), Vector3(0, 0, 0));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});

  Switch().SetForce({0, 2, 0});
  Switch().SetRagdoll(false);
  EXPECT_TRUE(LimbBody().IsKinematic());
  Switch().SetRagdoll(true);
  int frames = 0;
  TickThroughNextStep(frames);
  EXPECT_NEAR(LimbBody().GetVelocity().y, 2, 1e-4);  // 2 N s on 1 kg
  // Dying again changes nothing more.
  Runner().Death();
  world.Tick();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(RunnerTest, ASwitchWithoutPartsDoesNothing) {
  LoadScene(R"({"objects": [{"name": "Empty", "components": [{"type": "RagdollController"}]}]})");
  world.Tick();
  auto& empty = *Find("Empty").GetComponent<RagdollController>();
  EXPECT_TRUE(empty._colliders.empty());
  EXPECT_TRUE(empty._rigidbodies.empty());
  empty.SetRagdoll(true);
  empty.SetRagdoll(false);
  empty.SetForce({1, 2, 3});
  world.Tick();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// An obstacle contact with no runner loaded is an error naming both
// objects; the contact component stays for the next obstacle.
TEST_F(RunnerTest, AnObstacleContactWithNoRunnerLoadedIsAnError) {
  LoadScene(RunnerScene({.gravity = true, .groundTag = "Obstacle", .withFat = false}));
  MainBody()->SetIsKinematic(false);
  Character().GetComponent<CapsuleCollider>()->SetEnabled(true);
  world.RunFrames(60);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("'Character' hit the obstacle 'Ground', but no Fat is loaded"), std::string::npos)
      << log.Errors()[0];
  EXPECT_NE(Character().GetComponent<FatChara>(), nullptr);
  EXPECT_NE(MainBody(), nullptr);
}

}  // namespace
