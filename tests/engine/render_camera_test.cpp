/*
 * Covers how cameras map between the world and the screen, how the main camera is chosen, and how
 * a virtual camera moves it. The projection test runs once for each lens and pose in its table and
 * sends screen points through the conversions, the matrices and the ray, which all have to agree.
 * The remaining tests place cameras in code or scene text and compare against positions worked out
 * by hand. Following happens during a world tick, so those checks read the camera after one.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

struct ProjectionCase {
  const char* name;
  bool orthographic;
  Vector3 position;
  Vector3 euler;
};

void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

class CameraProjection : public WorldTest, public ::testing::WithParamInterface<ProjectionCase> {
 protected:
  // Fixes a portrait screen of 1080 by 1920, the numbers the test's screen points and pixel
  // formulas are written for.
  Camera& MakeCamera(const ProjectionCase& c) {
    world.Settings().screenWidth = 1080;
    world.Settings().screenHeight = 1920;
    GameObject& go = GameObject::Create("Cam");
    go.GetTransform().SetPosition(c.position);
    go.GetTransform().SetEulerAngles(c.euler);
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographic = c.orthographic;
    return cam;
  }
};

// Picking (screen points and rays) and drawing (the matrices) must agree, or
// a tap would land beside what is drawn under it.
TEST_P(CameraProjection, ScreenPointsRaysAndMatricesAgree) {
  Camera& cam = MakeCamera(GetParam());
  const Transform& t = cam.GetTransform();
  // The centre, two opposite corners and an off-centre point, each at another depth. The third
  // number is a distance in front of the camera, not a pixel.
  for (Vector3 screen : {Vector3(540, 960, 10), Vector3(0, 0, 2), Vector3(1080, 1920, 50), Vector3(100, 1500, 7)}) {
    SCOPED_TRACE(::testing::Message() << "screen point " << screen.x << ", " << screen.y << ", " << screen.z);
    const Vector3 world = cam.ScreenToWorldPoint(screen);
    const Vector3 back = cam.WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 1e-2) << GetParam().name;
    EXPECT_NEAR(back.y, screen.y, 1e-2) << GetParam().name;
    EXPECT_NEAR(back.z, screen.z, 1e-3) << GetParam().name;
    // Measured along the viewing direction, not as the straight distance to the point, which would
    // be longer away from the centre.
    EXPECT_NEAR(glm::dot(world - t.GetPosition(), t.Forward()), screen.z, 1e-3) << "z is the depth along forward";

    const Vector4 clip = cam.ProjectionMatrix() * cam.WorldToCameraMatrix() * Vector4(world, 1);
    // Dividing by w gives -1 to 1 across the screen, which is then scaled to pixels: 0 becomes 540
    // and 1 becomes 1080.
    EXPECT_NEAR((clip.x / clip.w + 1) / 2 * 1080, screen.x, 1e-2);
    EXPECT_NEAR((clip.y / clip.w + 1) / 2 * 1920, screen.y, 1e-2);

    const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::dot(ray.origin - t.GetPosition(), t.Forward()), cam.nearClipPlane, 1e-4)
        << "starts on the near plane";
    // Projects the point onto the ray, which gives a distance only if the direction has unit
    // length. GetPoint at that distance must then land on the point itself.
    const float along = glm::dot(world - ray.origin, ray.direction);
    EXPECT_LT(glm::length(ray.GetPoint(along) - world), 1e-3) << "passes through the point";
  }
  // The screen's centre looks straight ahead.
  EXPECT_LT(glm::length(cam.ScreenPointToRay({540, 960}).direction - t.Forward()), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraProjection,
                         ::testing::Values(ProjectionCase{"perspective", false, {0, 1, -10}, {0, 0, 0}},
                                           ProjectionCase{"perspective turned", false, {3, 2, 1}, {20, 135, 10}},
                                           ProjectionCase{"orthographic", true, {0, 0, -10}, {0, 0, 0}},
                                           ProjectionCase{"orthographic turned", true, {-4, 5, 2}, {90, 0, 0}}),
                         [](const auto& info) {
                           // Test names cannot contain spaces, so "perspective turned" becomes
                           // "perspective_turned".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

class CameraBasics : public WorldTest {};

TEST_F(CameraBasics, OrthographicViewSpansTwiceItsSizeVertically) {
  world.Settings().screenWidth = 1080;
  world.Settings().screenHeight = 1920;
  GameObject& go = GameObject::Create("Cam");
  Camera& cam = go.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  // The size is half the visible height, so 5 units above the centre is the top edge of the
  // screen.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 5, 3}).y, 1920, 1e-3);
  // The half width is the half height times the aspect ratio: 5 * 1080 / 1920 is 2.8125 units,
  // which lands on the right edge.
  EXPECT_NEAR(cam.WorldToScreenPoint({5 * 1080.0f / 1920.0f, 0, 3}).x, 1080, 1e-3);
  cam.orthographic = false;
  cam.fieldOfView = 90;  // at distance d the view is 2d high
  // Half of 90 degrees is 45, so at depth 4 the top edge is 4 units up.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 4, 4}).y, 1920, 1e-2);
}

TEST_F(CameraBasics, MainCameraIsTheFirstActiveEnabledOneTaggedMain) {
  // Each of the first three cameras fails one condition: tag, active object or enabled component.
  // The last two both qualify, so their order in the file decides.
  LoadScene(R"({"objects": [
    {"name": "Untagged", "components": [{"type": "Camera"}]},
    {"name": "Inactive", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Disabled", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 7}]},
    {"name": "Second", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
  ASSERT_NE(Camera::Main(), nullptr);
  EXPECT_EQ(&Camera::Main()->GetGameObject(), &Find("Main"));
  // Deactivating the object and disabling the component each have to take a camera out of the
  // running, with the choice made anew at each call.
  Find("Main").SetActive(false);
  EXPECT_EQ(&Camera::Main()->GetGameObject(), &Find("Second"));
  Find("Second").GetComponent<Camera>()->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

// The follow runs after the frame updates, so the camera sees where the
// target ended the frame; a virtual camera without a target leaves the main
// camera where it is, and one whose target is gone stops.
TEST_F(CameraBasics, AVirtualCameraWithAFollowTargetDrivesTheMainCamera) {
  LoadScene(R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "position": [9, 9, 9], "components": [{"type": "Camera"}]},
    {"name": "Target", "position": [1, 0, 5]},
    {"name": "Idle", "position": [-3, 0, 0], "components": [{"type": "VirtualCamera"}]},
    {"name": "Follow", "rotation": [20, 0, 0], "components": [{"type": "VirtualCamera",
      "follow": {"ref": "Target", "component": "Transform"}, "followOffset": [0, 3, -6]}]}]})");
  world.Tick();
  const Transform& main = Find("Main").GetTransform();
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  auto expectAt = [&](Vector3 p) {
    EXPECT_NEAR(glm::distance(main.GetPosition(), p), 0, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(main.GetRotation(), FromEuler({20, 0, 0}))), 1, 1e-6);
  };
  // Target (1, 0, 5) plus offset (0, 3, -6). The offset is added in world axes, since the 20
  // degree tilt of the virtual camera does not turn it.
  expectAt({1, 3, -1});
  Find("Target").GetTransform().SetPosition({2, 1, 30});
  world.Tick();
  // (2, 1, 30) plus the same offset, reached in a single tick without easing.
  expectAt({2, 4, 24});
  EXPECT_EQ(Find("Idle").GetTransform().GetPosition(), Vector3(-3, 0, 0));
  world.Destroy(&Find("Target"));
  // Lets the frame with the destruction pass before the camera is moved by hand.
  world.Tick();
  Find("Main").GetTransform().SetPosition({0, 0, 0});
  world.Tick();
  // Had the follow gone on using the last known position, this tick would have pulled the camera
  // back from the origin.
  EXPECT_EQ(main.GetPosition(), Vector3(0, 0, 0));
}

}  // namespace
