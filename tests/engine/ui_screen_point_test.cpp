/*
 * Converts screen pixels to points in a panel and back, and expects the same answers for overlay
 * canvases and for canvases placed before a camera. Each case supplies pieces of scene text for
 * the canvas and the camera, while the points and expected results stay the same. A separate test
 * covers rays that never meet the rectangle's plane.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/rect_transform_utility.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Both texts are pasted into a JSON object after a comma, so neither may be empty or begin with a
// comma of its own.
struct CanvasCase {
  const char* name;
  const char* canvas;  // the Canvas component's fields
  const char* camera;  // the Camera's fields and placement
};

void PrintTo(const CanvasCase& c, std::ostream* os) { *os << c.name; }

// On a 1080 x 1920 screen, a panel 200 x 100 at (100, 50) from the centre of a
// canvas of scale factor 2 is centred on the screen pixel (740, 1060), whatever
// the canvas's screen mode: a camera canvas fills the view the way an overlay
// fills the screen.
class ScreenToLocal : public WorldTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(ScreenToLocal, SameLocalPointsOnOverlayAndCameraCanvases) {
  world.Settings().screenWidth = 1080;
  world.Settings().screenHeight = 1920;
  LoadScene(std::string(R"({"objects": [
    {"name": "Cam", )") +
            GetParam().camera + R"(},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "scaleFactor": 2, )" +
            GetParam().canvas + R"(}]},
    {"name": "Panel", "parent": "Canvas", "rect": {"anchoredPosition": [100, 50], "sizeDelta": [200, 100]}}]})");
  const RectTransform& panel = *Find("Canvas/Panel").GetRectTransform();
  const Canvas& canvas = *Find("Canvas").GetComponent<Canvas>();
  // A null camera means overlay conversion. The canvas in camera mode that names no camera also
  // ends up with null here, and so must behave as an overlay.
  const Camera* camera = canvas.renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : canvas.worldCamera.Get();

  struct Point {
    Vector2 screen, local;
    bool inside;
  };
  // The expected local point is the distance from pixel (740, 1060) divided by the scale of 2:
  // (939, 1159) gives (99.5, 49.5), just inside the half size of 100 x 50, and (941, 1060) gives
  // 100.5, just outside.
  for (const Point& p : {Point{{740, 1060}, {0, 0}, true}, Point{{939, 1159}, {99.5f, 49.5f}, true},
                         Point{{941, 1060}, {100.5f, 0}, false}, Point{{538, 1000}, {-101, -30}, false},
                         Point{{0, 0}, {-370, -530}, false}}) {
    // Starts at a value no case expects, so an output left unwritten fails the comparison.
    Vector2 local(99, 99);
    // Succeeds for points outside the panel too, since it asks where the ray meets the panel's
    // plane. Being inside is a separate question.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, p.screen, camera, local))
        << GetParam().name;
    EXPECT_NEAR(local.x, p.local.x, 2e-3) << GetParam().name << " at " << p.screen.x << ", " << p.screen.y;
    EXPECT_NEAR(local.y, p.local.y, 2e-3) << GetParam().name << " at " << p.screen.x << ", " << p.screen.y;
    EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(panel, p.screen, camera), p.inside) << GetParam().name;
  }
  // The way back: the panel's position is its centre, which must project onto the pixel the points
  // were measured from.
  const Vector2 back = RectTransformUtility::WorldToScreenPoint(camera, panel.GetPosition());
  EXPECT_NEAR(back.x, 740, 1e-2);
  EXPECT_NEAR(back.y, 1060, 1e-2);
}

// The cameras are moved, turned or given another plane distance, none of which may change the
// results.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenToLocal,
    ::testing::Values(
        CanvasCase{"Overlay", R"("renderMode": "ScreenSpaceOverlay")", R"("components": [{"type": "Camera"}])"},
        CanvasCase{"CameraWithoutCameraActsAsOverlay", R"("renderMode": "ScreenSpaceCamera")",
                   R"("components": [{"type": "Camera"}])"},
        CanvasCase{"PerspectiveCamera",
                   R"("renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": "Cam", "component": "Camera"})",
                   R"("position": [3, 1, -10], "components": [{"type": "Camera", "fieldOfView": 50}])"},
        CanvasCase{
            "TurnedOrthographicCamera",
            R"("renderMode": "ScreenSpaceCamera", "planeDistance": 20, "worldCamera": {"ref": "Cam", "component": "Camera"})",
            R"("rotation": [30, 60, 10], "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 7}])"}),
    [](const auto& info) { return std::string(info.param.name); });

class ScreenToLocalMisses : public WorldTest {};

TEST_F(ScreenToLocalMisses, RayAlongOrBehindTheRectangleFails) {
  GameObject& edgeOn = world.CreateGameObject("EdgeOn", true);
  edgeOn.GetTransform().SetEulerAngles({0, 90, 0});  // its plane contains the overlay's +Z rays
  GameObject& behind = world.CreateGameObject("Behind", true);
  behind.GetTransform().SetPosition({0, 0, -200});  // before the overlay ray's start at z = -100
  for (GameObject* go : {&edgeOn, &behind}) {
    // Not zero, so the check below shows that a failed call resets the output.
    Vector2 local(5, 5);
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*go->GetRectTransform(), {1, 2}, nullptr, local))
        << go->GetName();
    EXPECT_EQ(local, Vector2(0, 0)) << go->GetName();
  }
}

}  // namespace
