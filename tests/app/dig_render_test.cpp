// The dig puzzle drawn in a real window: dirt, grass and water in colours of
// their own, holes showing the sky, and the shovel in sight only while a dig
// swings it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "support/app_screenshot.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

class DigRenderTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;

  bool Shoot(const std::string& script, const std::string& png) {
    return testing_support::ShootScene(dir, "scenes/dig.json", script, png);
  }

  static bool Dirt(Color32 c) { return c.r > c.g + 20 && c.g > c.b + 15 && c.r > 60 && c.r < 170; }
  static bool Grass(Color32 c) { return c.g > c.r + 40 && c.g > c.b + 40; }
  static bool Water(Color32 c) { return c.b > c.r + 60 && c.b > c.g + 40; }
  // The shovel's steel blade: grey, lighter than dirt.
  static bool Steel(Color32 c) { return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 25 && c.r > 100; }
};

TEST_F(DigRenderTest, BlocksShowTheirKindsColoursAndTheShovelShowsWhileItSwings) {
  if (!Shoot("frames 3\n", "idle.png")) GTEST_SKIP() << "no display";
  // Window frames take their measured time, up to a third of a second each on a
  // loaded machine, so the shot is two frames after the press: never enough for
  // the 0.6 s dig to finish and hide the shovel.
  ASSERT_TRUE(Shoot("frames 3\npress-object Stage/Dirt_2_7\nframes 2\n", "digging.png"));

  World shots(dir.Path());
  Texture2D* idle = shots.LoadAsset<Texture2D>("idle.png");
  Texture2D* digging = shots.LoadAsset<Texture2D>("digging.png");
  ASSERT_TRUE(idle && digging);
  ASSERT_EQ(idle->Width(), 540);
  ASSERT_EQ(idle->Height(), 960);
  World world;  // the current world from here on
  world.Settings().screenWidth = 540;
  world.Settings().screenHeight = 960;
  LoadSceneFile(world, "scenes/dig.json", world.CreateScene("dig"));
  Camera* camera = Camera::Main();
  ASSERT_TRUE(camera);
  auto at = [&](Texture2D* shot, Vector3 point) {
    const Vector3 p = camera->WorldToScreenPoint(point);
    return shot->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  auto rgb = [](Color32 c) {
    return "pixel " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  };
  struct Cell {
    float x, y;
    bool (*kind)(Color32);
    const char* name;
  };
  for (const Cell& cell : {Cell{0, 8, Grass, "grass"}, Cell{6, 8, Grass, "grass"}, Cell{0, 0, Dirt, "dirt"},
                           Cell{3, 4, Dirt, "dirt"}, Cell{2, 8, Water, "water"}, Cell{4, 1, Water, "water"}}) {
    const Color32 c = at(idle, {cell.x, cell.y, 0});
    EXPECT_TRUE(cell.kind(c)) << cell.name << " at " << cell.x << ", " << cell.y << ": " << rgb(c);
  }
  // A hole shows the sky, the camera's background.
  EXPECT_EQ(at(idle, {2, 5, 0}), ToColor32(camera->backgroundColor));
  // The dug block's shovel: hidden at rest, its blade in front of the block
  // while it swings (the blade hangs below the pivot at every swing angle).
  const Vector3 blade{2.2f, 7.05f, 0};
  EXPECT_TRUE(Dirt(at(idle, blade))) << rgb(at(idle, blade));
  EXPECT_TRUE(Steel(at(digging, blade))) << rgb(at(digging, blade));
}

}  // namespace
