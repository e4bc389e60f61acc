// The tutorial scene drawn in a window: the overlay's colour everywhere but
// in the hole, where the target shows in its own shape.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "support/app_screenshot.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// The overlay (black at 0.7) over the background (0.16, 0.18, 0.24).
bool Overlaid(Color32 c) { return c.r < 25 && c.g < 25 && c.b < 30; }
bool BrightGreen(Color32 c) { return c.g > 170 && c.r < 120 && c.b < 150; }
bool DarkGreen(Color32 c) { return c.g > 40 && c.g < 80 && c.r < 40; }
bool BrightGold(Color32 c) { return c.r > 220 && c.g > 170 && c.b < 120; }
bool DarkGold(Color32 c) { return c.r > 55 && c.r < 95 && c.g > 40 && c.g < 80 && c.b < 40; }

TEST(TutorialRenderTest, TheOverlayCoversAllButTheTargetSeenThroughItsHole) {
  testing_support::TempDir dir;
  if (!testing_support::ShootScene(dir, "scenes/tutorial.json", "frames 5\n", "first.png"))
    GTEST_SKIP() << "no display";
  ASSERT_TRUE(testing_support::ShootScene(dir, "scenes/tutorial.json",
                                          "frames 5\ntap-object Canvas/Button1\nframes 5\n", "second.png"));
  World shots(dir.Path());
  Texture2D* first = shots.LoadAsset<Texture2D>("first.png");
  Texture2D* second = shots.LoadAsset<Texture2D>("second.png");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->Width(), 540);
  // Layout from the centre (270, 480): the round button 160 wide at +250,
  // its hole 184 square; the sliced button 300 x 100 at +60.
  struct Probe {
    const char* name;
    int x, y;
    bool (*first)(Color32), (*second)(Color32);
  };
  for (const Probe& p : {
           Probe{"a screen corner", 20, 20, Overlaid, Overlaid},
           Probe{"beside the round button", 420, 730, Overlaid, Overlaid},
           Probe{"the round button", 230, 730, BrightGreen, DarkGreen},
           // Inside the hole's square but outside the stretched disc.
           Probe{"a corner of the round hole", 270 - 88, 730 + 88, Overlaid, Overlaid},
           Probe{"the sliced button", 180, 540, DarkGold, BrightGold},
           // The frame's rounded corner is transparent: the hole follows it.
           Probe{"a corner of the sliced hole", 270 - 160, 540 - 56, Overlaid, Overlaid},
       }) {
    const Color32 a = first->GetPixel(p.x, p.y), b = second->GetPixel(p.x, p.y);
    EXPECT_TRUE(p.first(a)) << p.name << " before: " << int(a.r) << ", " << int(a.g) << ", " << int(a.b);
    EXPECT_TRUE(p.second(b)) << p.name << " after: " << int(b.r) << ", " << int(b.g) << ", " << int(b.b);
  }
}

// A tiled target: the fill repeats the dotted tile inside the hole, so the
// overlay shows between the dots and the target's dots show through.
TEST(TutorialRenderTest, ATiledHoleRepeatsTheTargetsTileShape) {
  testing_support::TempDir dir;
  // A 200 x 80 rect of 40 x 40 tiles from (170, 440), no margin.
  const std::string scene = dir.Write("tiled.json", R"({"objects": [
    {"name": "Camera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographic": true, "backgroundColor": [0.16, 0.18, 0.24, 1]}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
    {"name": "Dots", "parent": "Canvas", "rect": {"sizeDelta": [200, 80]},
     "components": [{"type": "Image", "sprite": {"asset": "sprites/tutorial_dots.png"}, "imageType": "Tiled"}]},
    {"name": "Guard", "parent": "Canvas", "rect": {},
     "components": [{"type": "GuardLayerImage", "color": [0, 0, 0, 0.7], "targetObject": {"ref": "Canvas/Dots"},
                     "onClickAction": {}}]}]})");
  if (!testing_support::ShootScene(dir, scene, "frames 3\n", "tiled.png")) GTEST_SKIP() << "no display";
  World shots(dir.Path());
  Texture2D* shot = shots.LoadAsset<Texture2D>("tiled.png");
  ASSERT_TRUE(shot);
  auto dot = [](Color32 c) { return c.b > 200 && c.r > 90 && c.r < 150; };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) {
      const int x = 170 + 40 * i, y = 440 + 40 * j;
      const Color32 centre = shot->GetPixel(x + 20, y + 20), corner = shot->GetPixel(x + 2, y + 2);
      EXPECT_TRUE(dot(centre)) << i << "," << j << ": " << int(centre.r) << ", " << int(centre.g) << ", "
                               << int(centre.b);
      EXPECT_TRUE(Overlaid(corner)) << i << "," << j << ": " << int(corner.r) << ", " << int(corner.g) << ", "
                                    << int(corner.b);
    }
  EXPECT_TRUE(Overlaid(shot->GetPixel(100, 480))) << "beside the hole";
}

}  // namespace
