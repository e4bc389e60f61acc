#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui_toolkit/button.h"
#include "engine/ui_toolkit/event_system.h"
#include "engine/ui_toolkit/event_trigger.h"
#include "engine/ui_toolkit/image.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// An overlay that refuses raycasts inside a hole (edges included) and
// catches clicks everywhere else.
class HoleImage : public Image, public IPointerClickHandler {
 public:
  static void Reflect(TypeBuilder<HoleImage>& t) { t.Base<Image>(); }
  Rect hole{170, 170, 60, 60};
  int clicks = 0;
  bool IsRaycastLocationValid(const Vector2& p, Camera*) override {
    return !(p.x >= hole.xMin() && p.x <= hole.xMax() && p.y >= hole.yMin() && p.y <= hole.yMax());
  }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// A 400 x 400 screen; the button covers 150..250 on both axes, the guard
// (drawn after it, so in front) the whole screen with a hole 170..230.
class RaycastFilter : public WorldTest {
 protected:
  void SetUp() override {
    RegisterType<HoleImage>("HoleImage");
    world.Settings().screenWidth = 400;
    world.Settings().screenHeight = 400;
    LoadScene(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}]},
      {"name": "Button", "parent": "Canvas", "rect": {"sizeDelta": [100, 100]},
       "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Guard", "parent": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "HoleImage"}]}]})");
    Find("Canvas/Button").GetComponent<Button>()->onClick.AddListener([this] { ++buttonClicks; });
    guard = Find("Canvas/Guard").GetComponent<HoleImage>();
  }
  void Tap(Vector2 at) {
    world.GetModule<InputModule>().InjectPress(at);
    world.GetModule<InputModule>().InjectRelease();
    world.Tick();
  }
  int buttonClicks = 0;
  HoleImage* guard = nullptr;
};

TEST_F(RaycastFilter, RefusedPointsReachTheGraphicBeneath) {
  struct TapCase {
    Vector2 at;
    int button, guard;
  };
  for (const TapCase& c : {TapCase{{200, 200}, 1, 0},     // in the hole, over the button
                           TapCase{{170, 230}, 1, 0},     // on the hole's corner: refused too
                           TapCase{{160, 200}, 0, 1},     // over the button but outside the hole
                           TapCase{{50, 350}, 0, 1},      // the guard alone
                           TapCase{{250, 200}, 0, 1}}) {  // the button's right edge is not its own
    buttonClicks = guard->clicks = 0;
    Tap(c.at);
    EXPECT_EQ(buttonClicks, c.button) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(guard->clicks, c.guard) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(RaycastFilter, FrontMostHitComesFirstAndRefusedGraphicsAreLeftOut) {
  PointerEventData data(EventSystem::Current());
  data.position = {160, 200};
  std::vector<RaycastResult> hits = EventSystem::Current()->RaycastAll(data);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), &guard->GetGameObject());
  EXPECT_EQ(hits[1].gameObject.Get(), &Find("Canvas/Button"));
  data.position = {200, 200};
  hits = EventSystem::Current()->RaycastAll(data);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), &Find("Canvas/Button"));
}

// Behind the overlay a collider fills the main camera's view.
TEST_F(RaycastFilter, RefusedPointsReachThe3DWorldBehindTheCanvas) {
  LoadScene(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographic": true}, {"type": "PhysicsRaycaster"}]},
    {"name": "Wall", "scale": [100, 100, 1], "components": [{"type": "BoxCollider"}, {"type": "EventTrigger"}]}]})",
            "world");
  int wallClicks = 0;
  EventTrigger::Entry entry;
  entry.callback.AddListener([&](BaseEventData*) { ++wallClicks; });
  Find("Wall").GetComponent<EventTrigger>()->entries.push_back(entry);
  Find("Canvas/Button").SetActive(false);

  Tap({200, 200});  // in the hole
  EXPECT_EQ(wallClicks, 1);
  EXPECT_EQ(guard->clicks, 0);
  Tap({100, 100});  // the overlay comes first, and catches it
  EXPECT_EQ(wallClicks, 1);
  EXPECT_EQ(guard->clicks, 1);
}

}  // namespace
