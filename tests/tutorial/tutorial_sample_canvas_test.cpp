// The sample walk: the hole starts over button1; each click that gets
// through logs and moves the hole on; clicks on the overlay only log.
#include "tutorial/tutorial_sample_canvas.h"

#include <gtest/gtest.h>

#include "engine/ui_toolkit/button.h"
#include "guard_fixture.h"

using namespace engine;

namespace {

// Three buttons and a plain area, behind the overlay; button3 lies inside
// the area, so the area's open hole reaches it.
class SampleWalk : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world.Settings().screenWidth = 400;
    world.Settings().screenHeight = 400;
    const std::string at = R"("anchorMin": [0, 0], "anchorMax": [0, 0], )";
    LoadScene(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
        {"type": "TutorialSampleCanvas", "tutorialLayerImage": {"ref": "Canvas/Guard", "component": "GuardLayerImage"},
         "button1": {"ref": "Canvas/B1", "component": "Button"}, "button2": {"ref": "Canvas/B2", "component": "Button"},
         "button3": {"ref": "Canvas/B3", "component": "Button"}, "area1": {"ref": "Canvas/Area"}}]},
      {"name": "B1", "parent": "Canvas", "rect": {)" +
              at + R"("anchoredPosition": [100, 300], "sizeDelta": [80, 40]},
       "components": [{"type": "Image", "sprite": {"asset": "sprites/panel.png"}}, {"type": "Button"}]},
      {"name": "B2", "parent": "Canvas", "rect": {)" +
              at + R"("anchoredPosition": [300, 300], "sizeDelta": [80, 40]},
       "components": [{"type": "Image", "sprite": {"asset": "sprites/panel.png"}}, {"type": "Button"}]},
      {"name": "Area", "parent": "Canvas", "rect": {)" +
              at + R"("anchoredPosition": [200, 100], "sizeDelta": [300, 120]}},
      {"name": "B3", "parent": "Canvas", "rect": {)" +
              at + R"("anchoredPosition": [200, 100], "sizeDelta": [80, 40]},
       "components": [{"type": "Image", "sprite": {"asset": "sprites/panel.png"}}, {"type": "Button"}]},
      {"name": "Guard", "parent": "Canvas", "rect": {},
       "components": [{"type": "GuardLayerImage", "color": [0, 0, 0, 0.6], "_margin": [8, 8], "onClickAction": {}}]}]})");
  }
  void Tap(Vector2 at) {
    tutorial_test::Tap(world, at);
    world.Tick();  // the hole follows at the next rebuild
  }
};

TEST_F(SampleWalk, ClicksThroughTheHoleWalkTheControlsAndOthersAreReported) {
  world.Tick();
  world.Tick();
  const Vector2 b1{100, 300}, b2{300, 300}, b3{200, 100}, empty{380, 20};
  for (Vector2 p : {b2, b3, b1, b3, empty, b2, b1}) Tap(p);
  EXPECT_EQ(log.Plain(), (std::vector<std::string>{
                             "ガード領域がクリックされた",  // b2: not in the hole yet
                             "ガード領域がクリックされた",  // b3
                             "Button1 がクリックされた",    // hole moves to b2
                             "ガード領域がクリックされた",  // b3
                             "ガード領域がクリックされた",  // empty
                             "Button2 がクリックされた",    // hole moves to the area
                             "ガード領域がクリックされた",  // b1, outside the area
                         }));
  log.lines.clear();
  // The area has no image: an open hole over it, through which b3 is
  // reached, and an empty spot in it reaches nothing at all.
  Tap({80, 100});
  Tap(b3);
  Tap(b2);
  Tap(b1);
  EXPECT_EQ(log.Plain(), (std::vector<std::string>{"Button3 がクリックされた", "ガード領域がクリックされた",
                                                   "Button1 がクリックされた"}));
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
