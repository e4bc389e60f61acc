// The ragdoll runner drawn in a real window: the follow camera keeps the
// upright runner in the middle of the screen; after the obstacle the body
// lies folded in front of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "support/app_screenshot.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// The character's colours under the fixed light, lit or shaded: blue shirt,
// skin, dark blue-grey trousers. Sky, grass and the red obstacles match none.
bool Figure(Color32 c) {
  const int r = c.r, g = c.g, b = c.b;
  const bool shirt = b > 90 && r < 80 && b > g + 40;
  const bool skin = r > 90 && g * 10 > r * 6 && g * 10 < r * 9 && b < g;
  const bool trousers = r < 100 && b > r + 8 && std::abs(r - g) < 12 && b < 140;
  return shirt || skin || trousers;
}
bool Obstacle(Color32 c) { return c.r > 150 && c.g < 90 && c.b < 90; }

struct Coverage {
  int rows = 0;  // rows holding some of the figure
  double meanX = 0;
  int obstacle = 0;
};

Coverage Measure(const Texture2D& shot) {
  Coverage c;
  long figure = 0;
  double sumX = 0;
  for (int y = 0; y < shot.Height(); ++y) {
    int inRow = 0;
    for (int x = 0; x < shot.Width(); ++x) {
      const Color32 p = shot.GetPixel(x, y);
      if (Figure(p)) {
        ++inRow;
        sumX += x;
      }
      if (Obstacle(p)) ++c.obstacle;
    }
    figure += inRow;
    if (inRow >= 3) ++c.rows;
  }
  c.meanX = figure ? sumX / static_cast<double>(figure) : -1;
  return c;
}

class RagdollRenderTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;

  // Runs the scene for `seconds`; false (skipping) without a display.
  bool Shoot(const std::string& seconds, const std::string& png) {
    return testing_support::ShootRun(dir, "scenes/ragdoll.json", "--seconds " + seconds, png);
  }
};

TEST_F(RagdollRenderTest, TheCameraFollowsTheRunnerAndTheBodyLiesFoldedAfterTheObstacle) {
  if (!Shoot("1", "running.png")) GTEST_SKIP() << "no display";
  ASSERT_TRUE(Shoot("4", "dead.png"));
  World shots(dir.Path());
  Texture2D* running = shots.LoadAsset<Texture2D>("running.png");
  Texture2D* dead = shots.LoadAsset<Texture2D>("dead.png");
  ASSERT_TRUE(running && dead);
  ASSERT_EQ(running->Width(), 540);
  const Coverage up = Measure(*running), down = Measure(*dead);
  // A metre along, and still in the middle: the camera came with it.
  EXPECT_GT(up.rows, 200);
  EXPECT_NEAR(up.meanX, 270, 60);
  // Fallen in front of the obstacle, it spans well under the upright height.
  EXPECT_GT(down.rows, 40);
  EXPECT_LT(down.rows, up.rows * 6 / 10);
  EXPECT_NEAR(down.meanX, 270, 90);
  EXPECT_GT(down.obstacle, 5000);
}

}  // namespace
