// What render and the canvases hand a drawing backend: the passes, their
// items in drawing order, and meshes that keep their revision while nothing
// about them changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/render/shader.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/image.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Keeps what it is given of the last frame (the list itself lives only
// during the call).
class RecordingBackend : public RenderBackend {
 public:
  // Copies the shader's name and the colours as values, so they can be compared after the call.
  // The texture stays a pointer, for comparing identity only.
  struct Item {
    // The id says which mesh this is, the revision whether its contents changed since the last
    // look.
    std::uint64_t meshId, revision;
    MeshFormat format;
    DepthMode depth;
    bool cullBack;
    std::string shader;
    std::map<std::string, Color> colors;
    Texture2D* texture;
    Matrix4 model;
    Color tint;
  };
  struct Pass {
    const Camera* camera;
    DrawPass::Clear clear;
    std::vector<Item> items;
  };
  std::vector<Pass> passes;

  void Draw(const DrawList& list) override {
    // Starts over on each call, so after several ticks only the newest frame is left.
    passes.clear();
    for (const DrawPass& p : list.passes) {
      // The reference holds through the inner loop because the vector does not grow again until
      // the next pass.
      Pass& pass = passes.emplace_back(Pass{p.camera, p.clear, {}});
      for (const DrawItem& i : p.items)
        pass.items.push_back({i.mesh.id,
                              i.mesh.revision,
                              i.mesh.format,
                              i.depth,
                              i.cullBack,
                              i.material.shader ? i.material.shader->GetName() : "",
                              {i.material.colors.begin(), i.material.colors.end()},
                              i.material.texture,
                              i.model,
                              i.tint});
    }
  }
};

class DrawListTest : public WorldTest {
 protected:
  RecordingBackend backend;
  void SetUp() override {
    world.Settings().screenWidth = 400;
    world.Settings().screenHeight = 300;
    // Installed before the tests tick the world, so their first frame is already recorded.
    RenderModule::Of(world).SetBackend(&backend);
    // The box comes after the world canvas in the file, yet solid meshes
    // draw first.
    LoadScene(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Board", "rect": {"sizeDelta": [2, 2]}, "components": [{"type": "Canvas", "renderMode": "WorldSpace"}]},
      {"name": "Tile", "parent": "Board", "rect": {"sizeDelta": [1, 1]}, "components": [{"type": "Image"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "color": [1, 0, 0, 1]}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}]},
      {"name": "Back", "parent": "Canvas", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Image"}]},
      {"name": "Front", "parent": "Canvas", "rect": {"sizeDelta": [50, 50]},
       "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]})");
  }
  // The overlay is the last pass of the frame. The returned reference dies with the next Draw, so
  // call this again after each tick instead of keeping it; an index out of range throws.
  const RecordingBackend::Item& Overlay(std::size_t i) { return backend.passes.back().items.at(i); }
};

TEST_F(DrawListTest, CamerasThenTheOverlayEachInDrawingOrder) {
  // Built in code under the name the overlay item is expected to report, so no shader file is
  // needed.
  auto& shader = world.AddAsset(std::make_unique<Shader>());
  shader.SetName("UI/TutorialLayerImage");
  shader.DeclareColor("_Color", {1, 1, 1, 1});
  Material& material = Material::Create(&shader);
  // Differs from the declared default of white, so the check below shows that the material's value
  // arrives and not the shader's.
  material.SetColor("_Color", {1, 0.5f, 0, 1});
  Find("Canvas/Front").GetComponent<Image>()->SetMaterial(&material);
  world.Tick();

  // One pass for the single camera and one for the overlay canvas. The world canvas gets none of
  // its own, since its tile is drawn in the camera's pass.
  ASSERT_EQ(backend.passes.size(), 2u);
  const auto& cameraPass = backend.passes[0];
  EXPECT_EQ(cameraPass.camera, Camera::Main());
  EXPECT_EQ(cameraPass.clear, DrawPass::Clear::ColorAndDepth);
  ASSERT_EQ(cameraPass.items.size(), 2u);
  // The renderer's color from the scene reaches the backend as the material property "_Color".
  const auto& box = cameraPass.items[0];
  EXPECT_EQ(box.format, MeshFormat::Lit);
  EXPECT_EQ(box.depth, DepthMode::TestAndWrite);
  EXPECT_TRUE(box.cullBack);
  EXPECT_EQ(box.colors.at("_Color"), Color(1, 0, 0, 1));
  const auto& tile = cameraPass.items[1];
  EXPECT_EQ(tile.format, MeshFormat::Ui);
  EXPECT_EQ(tile.depth, DepthMode::Test) << "scene canvases are hidden by what stands before them";
  EXPECT_FALSE(tile.cullBack);

  const auto& overlay = backend.passes[1];
  // The overlay belongs to no camera and clears nothing, so it is laid over the picture the camera
  // pass left.
  EXPECT_EQ(overlay.camera, nullptr);
  EXPECT_EQ(overlay.clear, DrawPass::Clear::None);
  ASSERT_EQ(overlay.items.size(), 2u);
  // Items carry no object names, so their matrices identify them: the earlier sibling is drawn
  // first and ends up behind.
  EXPECT_EQ(Overlay(0).model, Find("Canvas/Back").GetTransform().LocalToWorldMatrix());
  EXPECT_EQ(Overlay(1).model, Find("Canvas/Front").GetTransform().LocalToWorldMatrix());
  EXPECT_EQ(Overlay(0).depth, DepthMode::Off);
  EXPECT_EQ(Overlay(1).shader, "UI/TutorialLayerImage");
  EXPECT_EQ(Overlay(1).colors.at("_Color"), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(Overlay(1).texture, Find("Canvas/Front").GetComponent<Image>()->GetMainTexture());
  // Without this, the comparison above would also pass if both sides were null.
  EXPECT_NE(Overlay(1).texture, nullptr);
}

TEST_F(DrawListTest, MeshesKeepTheirRevisionUntilTheirLookChanges) {
  world.Tick();
  // A copy, because the recorded list is replaced at the next tick.
  const auto first = backend.passes.back().items;
  EXPECT_NE(first[0].meshId, first[1].meshId);
  world.Tick();
  const auto box = backend.passes[0].items[0];
  // Reads the overlay's revisions afresh on each call, so one helper serves every frame below.
  auto revisions = [&] {
    std::vector<std::uint64_t> out;
    for (const auto& i : backend.passes.back().items) out.push_back(i.revision);
    return out;
  };
  EXPECT_EQ(revisions(), (std::vector<std::uint64_t>{first[0].revision, first[1].revision})) << "nothing changed";

  // The image's own color is part of the mesh, so changing it has to raise the revision, and of
  // this one graphic only.
  Find("Canvas/Front").GetComponent<Image>()->SetColor({0, 0, 1, 1});
  world.Tick();
  EXPECT_EQ(Overlay(0).revision, first[0].revision);
  EXPECT_GT(Overlay(1).revision, first[1].revision) << "the graphic rebuilt its mesh";

  // A fade or a pressed look is the item's tint: no vertex changes, so
  // nothing is uploaded again.
  const auto before = revisions();
  // The image is blue by now, yet its tint is still white, which shows that the two colours travel
  // separately.
  EXPECT_EQ(Overlay(1).tint, Color(1, 1, 1, 1));
  Find("Canvas").GetComponent<CanvasGroup>()->alpha = 0.5f;
  // Set on the renderer rather than on the image, so it goes into the tint and leaves the vertices
  // alone.
  Find("Canvas/Front").GetComponent<CanvasRenderer>()->SetColor({0.5f, 1, 1, 1});
  world.Tick();
  EXPECT_EQ(revisions(), before) << "tints and group alpha leave the meshes as they are";
  EXPECT_EQ(Overlay(0).tint, Color(1, 1, 1, 0.5f)) << "the group's alpha tints every graphic under it";
  // Red is the renderer's 0.5 times 1, and alpha is the renderer's 1 times the group's 0.5.
  EXPECT_EQ(Overlay(1).tint, Color(0.5f, 1, 1, 0.5f)) << "times the renderer's own tint";
  EXPECT_EQ(Overlay(0).meshId, first[0].meshId);
  EXPECT_EQ(Overlay(1).meshId, first[1].meshId);
  EXPECT_EQ(backend.passes[0].items[0].meshId, box.meshId) << "one mesh per primitive type";
  EXPECT_EQ(backend.passes[0].items[0].revision, box.revision);
}

}  // namespace
