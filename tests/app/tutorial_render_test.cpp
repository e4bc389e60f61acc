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

}  // namespace
