// The overlay as a component: its first frame, the per-frame check of the
// target, margin and target changes, the material it draws with, and the
// touches it lets through or catches.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/ui_toolkit/button.h"
#include "guard_fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using tutorial_test::GuardProbe;
using tutorial_test::GuardTest;

namespace {

class GuardComponent : public GuardTest {
 protected:
  struct Builds {
    int mesh, material;
    bool operator==(const Builds&) const = default;
  };
  // Rebuilds run by the next frame.
  Builds Frame() {
    const Builds before{guard->meshBuilds, guard->materialRefreshes};
    world.Tick();
    return {guard->meshBuilds - before.mesh, guard->materialRefreshes - before.material};
  }
  void Tap(Vector2 at) { tutorial_test::Tap(world, at); }
};

TEST_F(GuardComponent, FirstFrameStretchesTheOverlayAndANewTargetGetsOneMoreMeshRebuild) {
  RectTransform& own = *guard->GetRectTransform();
  own.pivot = {0.5f, 0.5f};
  own.sizeDelta = {40, 40};
  EXPECT_FALSE(guard->initialized);
  Frame();
  EXPECT_TRUE(guard->initialized);
  EXPECT_EQ(own.anchorMin, Vector2(0, 0));
  EXPECT_EQ(own.anchorMax, Vector2(1, 1));
  EXPECT_EQ(own.sizeDelta, Vector2(0, 0));
  EXPECT_EQ(own.pivot, Vector2(0, 0));
  EXPECT_EQ(own.GetRect(), (Rect{0, 0, 500, 400}));

  GameObject& button = AddTarget("Button", {250, 150}, {100, 50});
  EXPECT_EQ(Frame(), (Builds{0, 0})) << "no target: the per-frame check does nothing";
  // Set between frames, the target is seen by the same frame's check: one
  // rebuild of everything.
  guard->SetTargetObject(&button);
  EXPECT_EQ(Frame(), (Builds{1, 1}));
  EXPECT_EQ(guard->lastRectTransform.Get(), button.GetRectTransform());
  EXPECT_EQ(Frame(), (Builds{0, 0}));
  // The same target again still marks everything; its rect is not new.
  guard->SetTargetObject(&button);
  EXPECT_EQ(Frame(), (Builds{1, 1}));
  EXPECT_EQ(Frame(), (Builds{0, 0}));

  // Set after the frame's update, a new target is rebuilt that frame, and
  // the next frame's check asks for one more mesh (not material) rebuild.
  auto& late = guard->GetGameObject().AddComponent<tutorial_test::LateTargeter>();
  late.guard = guard;
  struct Case {
    const char* name;
    GameObject* target;
  };
  for (const Case& c : {Case{"rect target", &AddTarget("Other", {100, 100}, {50, 50})},
                        Case{"object without a rect", &world.CreateGameObject("Plain")}}) {
    SCOPED_TRACE(c.name);
    late.target = c.target;
    EXPECT_EQ(Frame(), (Builds{1, 1}));
    EXPECT_EQ(Frame(), (Builds{1, 0}));
    EXPECT_EQ(Frame(), (Builds{0, 0}));
  }
}

TEST_F(GuardComponent, AMovedTargetKeepsItsOldHoleUntilTheOverlayIsRebuilt) {
  GameObject& button = AddTarget("Button", {250, 150}, {100, 50});
  guard->SetTargetObject(&button);
  Frame();
  Frame();
  button.GetRectTransform()->anchoredPosition = {100, 100};
  Frame();
  EXPECT_EQ(guard->centerL, 190);
  // Resizing the overlay is a rebuild of its own.
  world.Settings().screenWidth = 1200;
  Frame();
  EXPECT_EQ(guard->centerL, 40);
}

TEST_F(GuardComponent, MarginChangesBelowTheToleranceRebuildNothing) {
  Frame();
  ASSERT_EQ(Frame(), (Builds{0, 0}));
  guard->margin({10.000002f, 5});
  EXPECT_EQ(guard->margin(), Vector2(10, 5));
  EXPECT_EQ(Frame(), (Builds{0, 0}));
  guard->margin({10.00002f, 5});
  EXPECT_EQ(guard->margin(), Vector2(10.00002f, 5));
  EXPECT_EQ(Frame(), (Builds{1, 1}));
}

TEST_F(GuardComponent, MaterialIsMadeOnceFromTheOverlayShaderAndGetsTheColourAndTargetTexture) {
  Image& image = AddImageTarget("Image", {250, 150}, {100, 50}, &MakeSprite({16, 16}));
  guard->SetTargetObject(&image.GetGameObject());
  Frame();
  Material* material = guard->GetMaterialSlot();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetShader(), Shader::Find("UI/TutorialLayerImage"));
  EXPECT_TRUE(material->GetShader()->HasProperty("_Color"));
  EXPECT_EQ(material->GetColor("_Color"), (Color{0, 0, 0, 0.5f}));
  CanvasRenderer& renderer = guard->GetCanvasRenderer();
  EXPECT_EQ(renderer.GetMaterialCount(), 1);
  EXPECT_EQ(renderer.GetMaterial(0), material);
  EXPECT_EQ(renderer.GetTexture(), image.GetSprite()->GetTexture());

  // A plain target keeps the texture of the image before it.
  guard->SetColor({0.2f, 0, 0, 0.8f});
  guard->SetTargetObject(&AddTarget("Area", {100, 100}, {50, 50}));
  Frame();
  EXPECT_EQ(guard->GetMaterialSlot(), material) << "made once";
  EXPECT_EQ(material->GetColor("_Color"), (Color{0.2f, 0, 0, 0.8f}));
  EXPECT_EQ(renderer.GetTexture(), image.GetSprite()->GetTexture());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GuardComponent, AMaterialFromSceneDataIsUsedWithoutAShaderLookup) {
  Material& own = Material::Create(Shader::Find("UI/Default"));
  guard->SetMaterial(&own);
  Frame();
  EXPECT_EQ(guard->GetCanvasRenderer().GetMaterial(0), &own);
  EXPECT_EQ(own.GetColor("_Color"), (Color{0, 0, 0, 0.5f}));
}

TEST(GuardMaterial, MissingShaderLogsAtEveryRefreshAndLeavesTheRendererAlone) {
  testing_support::TempDir noShaders;
  testing_support::LogCapture log;
  World world(noShaders.Path());
  engine::Scene& scene = world.CreateScene("s");
  LoadSceneJson(world, Json::parse(R"({"objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
    {"name": "Guard", "parent": "Canvas", "rect": {}, "components": [{"type": "GuardProbe", "onClickAction": {}}]}]})"),
                "s.json", scene);
  auto* guard = world.FindByPath("Canvas/Guard")->GetComponent<GuardProbe>();
  for (int refresh = 1; refresh <= 3; ++refresh) {
    guard->SetMaterialDirty();
    world.Tick();
    ASSERT_EQ(log.Errors().size(), static_cast<size_t>(refresh));
    EXPECT_EQ(log.Errors().back(), "シェーダーが見つかりません");
  }
  EXPECT_EQ(guard->GetMaterialSlot(), nullptr);
  EXPECT_EQ(guard->GetCanvasRenderer().GetMaterialCount(), 0);
  EXPECT_EQ(guard->GetCanvasRenderer().GetTexture(), nullptr);
}

// Hole edges 190..310 by 120..180 in canvas units under canvas scale 2.
TEST_F(GuardComponent, TouchesPassOnAndInsideTheHoleEdgesAndAreCaughtBesideThem) {
  GameObject& button = AddTarget("Button", {250, 150}, {100, 50});
  guard->SetTargetObject(&button);
  Frame();
  ASSERT_EQ(guard->centerL, 190);
  struct Case {
    Vector2 screen;
    bool caught;
  };
  for (const Case& c :
       {Case{{380, 240}, false}, Case{{379, 240}, true}, Case{{620, 360}, false}, Case{{620.5f, 360}, true},
        Case{{500, 239}, true}, Case{{500, 361}, true}, Case{{500, 300}, false}, Case{{0, 0}, true}}) {
    EXPECT_EQ(guard->IsRaycastLocationValid(c.screen, nullptr), c.caught) << c.screen.x << ", " << c.screen.y;
  }
}

TEST_F(GuardComponent, ClicksOutsideTheHoleRaiseTheEventAndClicksInsideReachTheControl) {
  Image& image = AddImageTarget("Button", {250, 150}, {100, 50}, &MakeSprite({16, 16}));
  int buttonClicks = 0, guardClicks = 0;
  image.GetGameObject().AddComponent<Button>().onClick.AddListener([&] { ++buttonClicks; });
  guard->onClickAction.AddListener([&] { ++guardClicks; });
  guard->onClickAction.AddListener([&] { EXPECT_EQ(guardClicks, 1) << "listeners run in order"; });
  guard->SetTargetObject(&image.GetGameObject());
  Frame();

  Tap({300, 300});  // the button is not there; the overlay is
  EXPECT_EQ(guardClicks, 1);
  EXPECT_EQ(buttonClicks, 0);
  guardClicks = 0;
  Tap({500, 300});  // inside the hole, on the button
  EXPECT_EQ(guardClicks, 0);
  EXPECT_EQ(buttonClicks, 1);
  Tap({900, 700});  // over nothing but the overlay
  EXPECT_EQ(guardClicks, 1);

  // Without a target the old hole still lets touches through.
  guard->SetTargetObject(nullptr);
  Frame();
  EXPECT_TRUE(Mesh().vertices.empty());
  Tap({500, 300});
  EXPECT_EQ(buttonClicks, 2);
}

}  // namespace
