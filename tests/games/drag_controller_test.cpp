/*
 * Checks how a finger's drag across the screen becomes movement over the ground, and how the angle
 * between two screen points is measured. One table hands a hand-filled Finger straight to Move and
 * compares the object's position and facing after a single call. A further test sends injected
 * input through the finger event bound in scene data, so movement builds up over frames. The angle
 * table calls a static function and needs no world.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "games/joystick_move.h"
#include "games/prototype_math.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

constexpr float kTol = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

struct DragCase {
  // Also becomes the test's name suffix, so it must be unique in its table and hold only letters,
  // digits or underscores.
  const char* name;
  float speed;
  Vector2 start, current;
  // Zero: the object stays as it was, turn included.
  Vector3 move;
  // Read only when move is not zero, so the cases that stay put leave it empty.
  Vector3 facing;
  // Lets GoogleTest print the case by name in its output.
  friend std::ostream& operator<<(std::ostream& os, const DragCase& c) { return os << c.name; }
};

class DragTest : public WorldTest, public ::testing::WithParamInterface<DragCase> {};

// The object starts off the origin, raised and turned, so that "nothing
// changes" and "the height stays" both show.
TEST_P(DragTest, MovesOverTheGroundFromTheFingersStartAndFacesTheDrag) {
  const DragCase& c = GetParam();
  LoadScene(R"({"objects": [{"name": "Mover", "position": [1, 2, 3], "rotation": [0, 45, 0],
    "components": [{"type": "JoystickMove", "_speed": )" +
            std::to_string(c.speed) + "}]}]}");
  // Sets the frame time that the expected moves rest on: a 10 px drag at speed 1 over 0.02 s gives
  // 0.2 units.
  world.Tick(0.02);
  Transform& t = Find("Mover").GetTransform();
  const Quaternion before = t.GetRotation();
  Finger finger;
  finger.StartScreenPosition = c.start;
  finger.LastScreenPosition = c.start;
  finger.ScreenPosition = c.current;
  Find("Mover").GetComponent<JoystickMove>()->Move(&finger);
  ExpectNear(t.GetPosition(), Vector3(1, 2, 3) + c.move);
  if (c.move == Vector3(0, 0, 0)) {
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(t.GetRotation(), before)), 1.0f, 1e-6);
  } else {
    ExpectNear(t.GetRotation() * vec3::forward, c.facing);
    // Up must stay up: the turn is about the vertical axis alone, without tilt.
    ExpectNear(t.GetRotation() * vec3::up, vec3::up);
  }
}

// Screen y maps to world z: SpeedScales drags 10 px up at 2.5, so z grows by 10 x 2.5 x 0.02 =
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragTest,
    ::testing::Values(DragCase{"StartAtOrigin", 1, {0, 0}, {50, 80}, {0, 0, 0}, {}},
                      DragCase{"CurrentAtOrigin", 1, {50, 80}, {0, 0}, {0, 0, 0}, {}},
                      // Within the engine's equality tolerance of the origin.
                      DragCase{"StartNearlyAtOrigin", 1, {3e-6f, 0}, {50, 80}, {0, 0, 0}, {}},
                      DragCase{"StartJustOffOrigin", 1, {0.01f, 0}, {10.01f, 0}, {0.2f, 0, 0}, {1, 0, 0}},
                      DragCase{"Right", 1, {100, 100}, {110, 100}, {0.2f, 0, 0}, {1, 0, 0}},
                      DragCase{"Down", 1, {100, 100}, {100, 90}, {0, 0, -0.2f}, {0, 0, -1}},
                      DragCase{"SpeedScales", 2.5f, {100, 100}, {100, 110}, {0, 0, 0.5f}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bound in scene data to the finger event, which calls it every frame while
// the finger is down: a finger held still away from its start keeps the
// object going at (drag) x _speed units per second.
TEST_F(DragTest, AHeldFingerKeepsMovingTheObjectThroughTheBoundFingerEvent) {
  LoadScene(R"({"objects": [
    {"name": "Touch", "components": [{"type": "FingerEvents", "onFingerUpdate": {"listeners": [
      {"target": {"ref": "Mover", "component": "JoystickMove"}, "method": "Move"}]}}]},
    {"name": "Mover", "components": [{"type": "JoystickMove", "_speed": 0.5}]}]})");
  auto& input = world.GetModule<InputModule>();
  input.InjectPress({200, 300});
  world.Tick(0.02);
  // On the press frame the finger is still at its start, so the drag is zero.
  ExpectNear(Find("Mover").GetTransform().GetPosition(), {0, 0, 0});
  input.InjectMove({200, 340});
  // The finger moves once, yet each of the ten ticks must add 0.4; a drag measured from the
  // previous frame would stop after the first.
  for (int i = 0; i < 10; ++i) world.Tick(0.02);
  // 40 px x 0.5 x 0.2 s
  ExpectNear(Find("Mover").GetTransform().GetPosition(), {0, 0, 4});
}

struct AngleCase {
  const char* name;
  Vector2 start, target;
  float degrees;
  friend std::ostream& operator<<(std::ostream& os, const AngleCase& c) { return os << c.name; }
};

class AngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleTest, DegreesCounterClockwiseFromPlusX) {
  EXPECT_NEAR(PrototypeMath::GetAngle(GetParam().start, GetParam().target), GetParam().degrees, 1e-4);
}

// The cases pin the signed range: down-left is -135 rather than 225, and straight left is +180.
INSTANTIATE_TEST_SUITE_P(
    Table, AngleTest,
    ::testing::Values(AngleCase{"UpRight", {0, 0}, {1, 1}, 45}, AngleCase{"DownLeftFromOffset", {1, 1}, {0, 0}, -135},
                      AngleCase{"SamePoint", {3, 4}, {3, 4}, 0}, AngleCase{"Right", {2, 2}, {5, 2}, 0},
                      AngleCase{"Above", {2, 2}, {2, 7}, 90}, AngleCase{"Left", {2, 2}, {-1, 2}, 180},
                      AngleCase{"Below", {2, 2}, {2, -1}, -90}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
