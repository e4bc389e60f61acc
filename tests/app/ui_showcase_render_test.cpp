// The UI showcase drawn in a real window, before and after taps on its
// toggle, check box and loading button.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "support/app_screenshot.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

using testing_support::Slurp;

class UiShowcaseRenderTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;

  bool Shoot(const std::string& script, const std::string& png) {
    return testing_support::ShootScene(dir, "scenes/ui_showcase.json", script, png);
  }
};

// Pixels of `shot` in the box of half size `half` around (x, y), counted
// from the bottom-left, that pass `test`.
int Count(Texture2D& shot, int x, int y, int half, const std::function<bool(Color32)>& test) {
  int n = 0;
  for (int py = y - half; py < y + half; ++py)
    for (int px = x - half; px < x + half; ++px) n += test(shot.GetPixel(px, py)) ? 1 : 0;
  return n;
}

bool Green(Color32 c) { return c.g > 120 && c.r < 100 && c.b < 150; }
bool Ink(Color32 c) { return c.r < 90 && c.g < 90 && c.b < 130; }
bool Yellow(Color32 c) { return c.r > 200 && c.g > 160 && c.b < 120; }
bool Orange(Color32 c) { return c.r > 200 && c.g > 140 && c.g < 215 && c.b < 150; }

TEST_F(UiShowcaseRenderTest, ControlsShowTheirStateAndTapsChangeOnlyWhatTheyShould) {
  // After the entrances (the loading button pops in from 0.3 s to 0.5 s).
  if (!Shoot("wait 1\n", "before.png")) GTEST_SKIP() << "no display";
  ASSERT_TRUE(Shoot("wait 1\ntap-object Canvas/Toggle\ntap-object Canvas/CheckBox\ntap-object Canvas/Load\nwait 0.4\n",
                    "after.png"));
  World shots(dir.Path());
  Texture2D* before = shots.LoadAsset<Texture2D>("before.png");
  Texture2D* after = shots.LoadAsset<Texture2D>("after.png");
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->Width(), 540);
  ASSERT_EQ(before->Height(), 960);
  // Screen points of the layout (canvas centre 270, 480).
  struct Region {
    const char* name;
    int x, y, half;
    bool (*test)(Color32);
    bool inBefore, inAfter;
  } regions[] = {
      {"the check box's tick stays after the tap", 160, 290, 40, Green, true, true},
      {"the toggle's tick shows once it is on", 160, 180, 40, Green, false, true},
      {"the spinner turns in the loading button", 376, 430, 22, Ink, false, true},
      {"the caption", 270, 835, 30, Yellow, true, true},
      {"the pulsing button", 170, 570, 10, Orange, true, true},
  };
  for (const Region& r : regions) {
    const int b = Count(*before, r.x, r.y, r.half, r.test), a = Count(*after, r.x, r.y, r.half, r.test);
    EXPECT_EQ(b > 30, r.inBefore) << r.name << ": " << b << " pixels before";
    EXPECT_EQ(a > 30, r.inAfter) << r.name << ": " << a << " pixels after";
  }
}

}  // namespace
