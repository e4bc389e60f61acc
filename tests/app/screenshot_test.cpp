// Runs the built program with a window and reads the screenshot it saves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Camera Left sees the red cube and the green sphere; camera Right, drawn
// after it, sees only the yellow cube far off to the side, and must not wipe
// what Left drew.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Right", "position": [100, 0, -10],
    "components": [ { "type": "Camera", "depth": 1, "backgroundColor": [1, 0, 1, 1] } ] },
  { "name": "Left", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "orthographic": true, "orthographicSize": 5,
                      "backgroundColor": [0, 0, 0.5, 1] } ] },
  { "name": "Red", "position": [-1.5, 3, 0], "scale": [1.5, 1.5, 1.5],
    "components": [ { "type": "MeshRenderer", "mesh": "Cube", "color": [1, 0, 0, 1] } ] },
  { "name": "Green", "position": [1.5, -3, 0],
    "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "color": [0, 1, 0, 1] } ] },
  { "name": "Yellow", "position": [100, 0, 0], "rotation": [30, 30, 0],
    "components": [ { "type": "MeshRenderer", "mesh": "Cube", "color": [1, 1, 0, 1] } ] } ] })";

using testing_support::Slurp;

// The scene is used twice: the program draws it in a child process, then the test loads the same
// JSON into its own world, whose cameras work out which pixel of the shot to read for a given
// point.
TEST(ScreenshotTest, SavesTheLastFrameOfEveryCameraInDepthOrder) {
  testing_support::TempDir dir;
  const std::string scene = dir.Write("scene.json", kScene);
  const std::string command = std::string(PROTOPLAY_BINARY) + " --scene " + scene + " --frames 3 --screen 540x960" +
                              " --screenshot " + dir.Path() + "/shot.png 2>" + dir.Path() + "/err </dev/null";
  const int status = std::system(command.c_str());
  const std::string err = Slurp(dir.Path() + "/err");
  // This has to come before the exit check, so that a machine without a display skips the test
  // whatever the run's status.
  if (err.find("running headless") != std::string::npos) GTEST_SKIP() << err;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

  // The world is rooted in the temporary directory so that "shot.png" resolves there, and its
  // screen size has to match --screen for projected points to land on the right pixels.
  World world(dir.Path());
  world.Settings().screenWidth = 540;
  world.Settings().screenHeight = 960;
  Texture2D* shot = world.LoadAsset<Texture2D>("shot.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 540);
  ASSERT_EQ(shot->Height(), 960);
  Scene& s = world.CreateScene("check");
  LoadSceneJson(world, Json::parse(kScene), "scene.json", s);
  // Left shows 10 units over 960 rows, 96 pixels a unit, so the red cube's centre at x = -1.5
  // falls in column 270 - 144 = 126.
  auto pixel = [&](const char* camera, Vector3 at) {
    const Vector3 p = world.FindByPath(camera)->GetComponent<Camera>()->WorldToScreenPoint(at);
    return shot->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  struct Expect {
    const char* camera;
    Vector3 at;
    int r, g, b;  // 1 lit, 0 dark, -1 background blue
  };
  // The point (-1.5, -3) mirrors both shapes, so a flipped picture would put one of them there.
  // The last two lie near opposite corners, where a full clear by Right would leave magenta.
  for (const Expect& e : {Expect{"Left", {-1.5f, 3, 0}, 1, 0, 0}, Expect{"Left", {1.5f, -3, 0}, 0, 1, 0},
                          Expect{"Right", {100, 0, 0}, 1, 1, 0}, Expect{"Left", {-1.5f, -3, 0}, -1, -1, -1},
                          Expect{"Left", {2.5f, 4.5f, 0}, -1, -1, -1}, Expect{"Left", {-2.7f, -4.8f, 0}, -1, -1, -1}}) {
    const Color32 c = pixel(e.camera, e.at);
    SCOPED_TRACE(std::string(e.camera) + " sees (" + std::to_string(e.at.x) + ", " + std::to_string(e.at.y) +
                 "): pixel " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
    // Only r is tested for the background mark, so such rows set all three to -1.
    if (e.r < 0) {
      // Blue 0.5 becomes 127.5 of 255, rounded up to 128.
      EXPECT_EQ(c, (Color32{0, 0, 128, 255}));
      continue;
    }
    // Shading dims a lit channel, hence the loose bounds: yellow needs red and green above 60 and
    // blue below 20.
    for (auto [want, got] : {std::pair{e.r, c.r}, std::pair{e.g, c.g}, std::pair{e.b, c.b}})
      EXPECT_TRUE(want ? got > 60 : got < 20);
  }
}

}  // namespace
