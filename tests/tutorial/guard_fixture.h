#pragma once
// A 1000 x 800 screen under a screen-space canvas of scale factor 2 (so
// 500 x 400 canvas units), with the overlay stretched over it and targets
// placed by their pivot in canvas units
// behind it. The probe opens the overlay's
// protected state and mesh steps to the tests.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/image.h"
#include "engine/ui_toolkit/sprite.h"
#include "support/fixture.h"
#include "tutorial/guard_layer_image.h"

namespace tutorial_test {

class GuardProbe : public QuenbarUtil::GuardLayerImage {
 public:
  static void Reflect(engine::TypeBuilder<GuardProbe>& t) { t.Base<QuenbarUtil::GuardLayerImage>(); }
  using GuardLayerImage::centerB;
  using GuardLayerImage::centerL;
  using GuardLayerImage::centerR;
  using GuardLayerImage::centerT;
  using GuardLayerImage::GenerateSimpleSpriteArea;
  using GuardLayerImage::GenerateSlicedSpriteArea;
  using GuardLayerImage::GenerateTiledSpriteArea;
  using GuardLayerImage::initialized;
  using GuardLayerImage::lastRectTransform;
  using GuardLayerImage::scaleX;
  using GuardLayerImage::scaleY;
  using GuardLayerImage::targetImage;
  using GuardLayerImage::targetSprite;

  int meshBuilds = 0;
  int materialRefreshes = 0;

  // Readies a fill on its own: the hole, the scale factors and the target
  // image as a rebuild would leave them, and a builder holding 16 strip
  // vertices.
  engine::VertexHelper PrimeFill(engine::Image& target, float l, float r, float b, float t, float sx = 1,
                                 float sy = 1) {
    targetImage = &target;
    targetSprite = target.GetActiveSprite();
    centerL = l, centerR = r, centerB = b, centerT = t, scaleX = sx, scaleY = sy;
    engine::VertexHelper vh;
    for (int i = 0; i < 16; ++i) vh.AddVert({0, 0, 0}, {255, 255, 255, 0}, engine::Vector4(0));
    return vh;
  }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override {
    ++meshBuilds;
    GuardLayerImage::OnPopulateMesh(vh);
  }
  void UpdateMaterial() override {
    ++materialRefreshes;
    GuardLayerImage::UpdateMaterial();
  }
};

// A tap at a screen point, carried out in the next frame.
inline void Tap(engine::World& world, engine::Vector2 at) {
  world.GetModule<engine::InputModule>().InjectPress(at);
  world.GetModule<engine::InputModule>().InjectRelease();
  world.Tick();
}

// Sets the overlay's target after every frame update, as a tween or a
// routine could: once, when `target` is given.
class LateTargeter : public engine::MonoBehaviour {
 public:
  QuenbarUtil::GuardLayerImage* guard = nullptr;
  engine::GameObject* target = nullptr;
  void LateUpdate() override {
    if (target) guard->SetTargetObject(target);
    target = nullptr;
  }
};

class GuardTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world.Settings().screenWidth = 1000;
    world.Settings().screenHeight = 800;
    LoadScene(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "scaleFactor": 2}, {"type": "GraphicRaycaster"}]},
      {"name": "Behind", "parent": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"name": "Guard", "parent": "Canvas", "rect": {},
       "components": [{"type": "GuardProbe", "color": [0, 0, 0, 0.5], "_margin": [10, 5], "onClickAction": {}}]}]})");
    guard = Find("Canvas/Guard").GetComponent<GuardProbe>();
  }

  // A target with its pivot at canvas point `at`, drawn before (behind) the
  // overlay.
  engine::GameObject& AddTarget(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                engine::Vector2 pivot = {0.5f, 0.5f}) {
    engine::GameObject& go = world.CreateGameObject(name, true);
    go.GetTransform().SetParent(&Find("Canvas/Behind").GetTransform(), false);
    engine::RectTransform& rt = *go.GetRectTransform();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = pivot;
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return go;
  }
  engine::Image& AddImageTarget(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                engine::Sprite* sprite, engine::ImageType type = engine::ImageType::Simple) {
    engine::Image& image = AddTarget(name, at, size).AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetType(type);
    return image;
  }
  // Pixels per unit 100 over the canvas's 100: one sprite pixel per canvas
  // unit.
  static engine::Sprite& MakeSprite(engine::Vector2 size, engine::Vector4 border = engine::Vector4(0),
                                    engine::Vector4 padding = engine::Vector4(0),
                                    engine::SpritePackingMode packing = engine::SpritePackingMode::Rectangle) {
    engine::Texture2D& texture = engine::Texture2D::Create(static_cast<int>(size.x) + 2, static_cast<int>(size.y) + 2);
    return engine::Sprite::Create(&texture, {1, 1, size.x, size.y}, border, padding, 100, packing);
  }

  const engine::UIMesh& Mesh() const { return guard->GetCanvasRenderer().GetMesh(); }

  GuardProbe* guard = nullptr;
};

}  // namespace tutorial_test
