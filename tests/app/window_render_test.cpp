// Draws small scenes in a real window (a virtual display or SDL's offscreen
// driver) and checks the pixels of the frame that was drawn.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/render/camera.h"
#include "support/window_fixture.h"

using namespace engine;

namespace {

using testing_support::HasHue;

class WindowRenderTest : public testing_support::WindowTest {};

// The sphere and the capsule share x and y, so the scene tests depth as well as position: the
// sphere is listed first but lies 4 units farther from the camera.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0.2, 0.4, 0.6, 1] } ] },
  { "name": "Red", "position": [-1.5, 2, 0], "rotation": [20, 30, 0],
    "components": [ { "type": "MeshRenderer", "mesh": "Cube", "color": [1, 0, 0, 1] } ] },
  { "name": "Far", "position": [1.5, -2, 4], "scale": [3, 3, 3],
    "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "color": [0, 0, 1, 1] } ] },
  { "name": "Near", "position": [1.5, -2, 0],
    "components": [ { "type": "MeshRenderer", "mesh": "Capsule", "color": [0, 1, 0, 1] } ] } ] })";

TEST_F(WindowRenderTest, ObjectsStandWhereTheCameraSeesThemOverTheBackground) {
  LoadScene(kScene);
  auto frame = Draw();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Width(), 540);
  EXPECT_EQ(frame->Height(), 960);
  Camera& camera = *Find("Camera").GetComponent<Camera>();
  // The last argument picks the expected colour channel: 0 for the red cube, 1 for the green
  // capsule, 2 for the blue sphere.
  EXPECT_TRUE(HasHue(At(*frame, camera.WorldToScreenPoint({-1.5f, 2, 0})), {0}));
  // The capsule is in front of the larger sphere, which shows around it.
  EXPECT_TRUE(HasHue(At(*frame, camera.WorldToScreenPoint({1.5f, -2, 0})), {1}));
  // This point is 1.3 above the sphere's centre. From the camera its slope is -0.7/14 = -0.05,
  // against -2/10 = -0.2 for the capsule's centre, so it appears well above that centre.
  EXPECT_TRUE(HasHue(At(*frame, camera.WorldToScreenPoint({1.5f, -2 + 1.3f, 4})), {2}));
  // The scene's 0.2, 0.4 and 0.6 times 255. The comparison is exact, so shading or blending over
  // the empty areas would fail it.
  const Color32 background{51, 102, 153, 255};
  for (Vector2 p : {Vector2{5, 5}, Vector2{534, 954}, Vector2{270, 480}, Vector2{5, 954}})
    EXPECT_EQ(frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), background) << p.x << ", " << p.y;
}

TEST_F(WindowRenderTest, ScreenFollowsTheWindowWhenItIsResized) {
  LoadScene(kScene);
  // Drawing has made the window's context current, which is how SDL finds it here.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 300, 500);
  // The window system may take a moment to apply it.
  for (int i = 0; i < 50 && world.Settings().screenWidth != 300; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The new size reaches the world's settings through the event pump. The loop gives up after
    // about a second (50 times 20 ms).
    window->PumpEvents();
  }
  ASSERT_EQ(world.Settings().screenWidth, 300);
  ASSERT_EQ(world.Settings().screenHeight, 500);
  auto frame = Draw();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Width(), 300);
  EXPECT_EQ(frame->Height(), 500);
  Camera& camera = *Find("Camera").GetComponent<Camera>();
  // The same world point now lands on another pixel, so this holds only if the camera projects
  // with the new size.
  EXPECT_TRUE(HasHue(At(*frame, camera.WorldToScreenPoint({-1.5f, 2, 0})), {0}));
  EXPECT_EQ(frame->GetPixel(2, 2), (Color32{51, 102, 153, 255}));
}

}  // namespace
