// The chip board drawn in a real window: chips where they stand, each
// showing the face it should, the background elsewhere, and the faces a tap
// turns over.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "support/app_screenshot.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

using testing_support::Slurp;

class BoardRenderTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;

  bool Shoot(const std::string& script, const std::string& png) {
    return testing_support::ShootScene(dir, "scenes/board.json", script, png);
  }

  // The board scene again, only to find where the camera sees each chip.
  void LoadBoard(World& world) {
    world.Settings().screenWidth = 540;
    world.Settings().screenHeight = 960;
    LoadSceneFile(world, "scenes/board.json", world.CreateScene("board"));
  }

  static bool Light(Color32 c) { return c.r > 150 && c.g > 150 && c.b > 130; }
  static bool Dark(Color32 c) { return c.r < 70 && c.g < 70 && c.b < 70; }
};

TEST_F(BoardRenderTest, ChipsShowTheirFacesOverTheTableAndATapTurnsThemOver) {
  if (!Shoot("frames 3\n", "before.png")) GTEST_SKIP() << "no display";
  ASSERT_TRUE(Shoot("frames 3\ntap-object Board/Chip_3_0\nwait 1\n", "after.png"));

  World shots(dir.Path());
  Texture2D* before = shots.LoadAsset<Texture2D>("before.png");
  Texture2D* after = shots.LoadAsset<Texture2D>("after.png");
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->Width(), 540);
  ASSERT_EQ(before->Height(), 960);
  World world;  // the current world from here on
  LoadBoard(world);
  world.Tick();  // laid out as in the run
  Camera* camera = Camera::Main();
  ASSERT_TRUE(camera);
  auto at = [&](Texture2D* shot, Vector3 world) {
    const Vector3 p = camera->WorldToScreenPoint(world);
    return shot->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // Flipped chips show the dark face; the rest the light one. The tap on
  // (3, 0) turns it and the runs it closes: (4, 0) and (3, 1).
  const std::vector<std::pair<int, int>> flipped{{3, 0}, {4, 0}, {3, 1}, {1, 4}, {4, 5}};
  const std::vector<std::pair<int, int>> turned{{3, 0}, {4, 0}, {3, 1}};
  auto contains = [](const auto& list, int x, int y) {
    return std::find(list.begin(), list.end(), std::pair{x, y}) != list.end();
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE("chip " + std::to_string(x) + ", " + std::to_string(y));
      const Color32 b = at(before, {float(x), 0.1f, float(y)});
      const Color32 a = at(after, {float(x), 0.1f, float(y)});
      const bool wasDark = contains(flipped, x, y);
      const bool isDark = wasDark && !contains(turned, x, y);
      EXPECT_TRUE(wasDark ? Dark(b) : Light(b));
      EXPECT_TRUE(isDark ? Dark(a) : Light(a));
    }
  // Between chips the table shows; far from the board the background.
  for (Texture2D* shot : {before, after}) {
    SCOPED_TRACE(shot == before ? "before the tap" : "after the tap");
    const Color32 table = at(shot, {0.5f, -0.2f, 0.5f});
    EXPECT_TRUE(table.g > table.r + 40 && table.g > table.b + 20) << int(table.r) << " " << int(table.g);
    EXPECT_EQ(shot->GetPixel(10, 950), ToColor32(Color(0.09f, 0.32f, 0.2f, 1)));
  }
}

}  // namespace
