#include <gtest/gtest.h>

#include <functional>

#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/graphic.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Records its rebuilds. Its material refresh reads what the mesh rebuild
// found, and stores a material of its own, as an overlay does.
class RecordingGraphic : public Graphic {
 public:
  static void Reflect(TypeBuilder<RecordingGraphic>& t) { t.Base<Graphic>(); }
  std::vector<std::string> calls;
  float widthSeenByMesh = -1;
  std::function<void()> duringMesh;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    calls.push_back("mesh");
    widthSeenByMesh = GetRectTransform()->GetRect().width;
    if (duringMesh) duringMesh();
    Graphic::OnPopulateMesh(vh);
  }
  void UpdateMaterial() override {
    calls.push_back("material:" + std::to_string(static_cast<int>(widthSeenByMesh)));
    if (!GetMaterialSlot()) SetMaterial(&Material::Create(Shader::Find("UI/Default")));
    Graphic::UpdateMaterial();
  }
};

class GraphicRebuild : public WorldTest {
 protected:
  RecordingGraphic* g = nullptr;
  void SetUp() override {
    RegisterType<RecordingGraphic>("RecordingGraphic");
    world.Settings().screenWidth = 400;
    world.Settings().screenHeight = 300;
    LoadScene(R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
      {"name": "G", "parent": "Canvas", "rect": {"sizeDelta": [120, 40]}, "components": [{"type": "RecordingGraphic"}]}]})");
    g = Find("Canvas/G").GetComponent<RecordingGraphic>();
  }
  std::vector<std::string> Frame() {
    g->calls.clear();
    world.Tick();
    return g->calls;
  }
};

TEST_F(GraphicRebuild, FirstFrameBuildsMeshThenMaterialOnceAndLeavesNothingDirty) {
  EXPECT_EQ(Frame(), (std::vector<std::string>{"mesh", "material:120"}));
  // The material the refresh stored does not come back as another rebuild.
  EXPECT_EQ(Frame(), std::vector<std::string>{});
  const CanvasRenderer& cr = g->GetCanvasRenderer();
  EXPECT_EQ(cr.GetMesh().vertices.size(), 4u) << "the mesh is in the renderer once the frame is drawn";
  EXPECT_EQ(cr.GetMaterial(0), g->GetMaterialSlot());
  EXPECT_TRUE(log.Errors().empty());
}

struct MarkCase {
  const char* name;
  std::function<void(RecordingGraphic&)> mark;
  std::vector<std::string> expected;
};

// The cases run in order on the same graphic.
TEST_F(GraphicRebuild, EachMarkGivesOneRebuildOfItsParts) {
  const std::vector<MarkCase> cases = {
      {"all", [](RecordingGraphic& x) { x.SetAllDirty(); }, {"mesh", "material:120"}},
      {"all twice", [](RecordingGraphic& x) { x.SetAllDirty(), x.SetAllDirty(); }, {"mesh", "material:120"}},
      {"vertices", [](RecordingGraphic& x) { x.SetVerticesDirty(); }, {"mesh"}},
      {"material", [](RecordingGraphic& x) { x.SetMaterialDirty(); }, {"material:120"}},
      {"colour",
       [](RecordingGraphic& x) {
         x.SetColor({1, 0, 0, 1});
       },
       {"mesh"}},
      {"same colour",
       [](RecordingGraphic& x) {
         x.SetColor({1, 0, 0, 1});
       },
       {}},
      {"layout only, same size", [](RecordingGraphic& x) { x.SetLayoutDirty(); }, {}},
      {"resized", [](RecordingGraphic& x) { x.GetRectTransform()->sizeDelta.x = 90; }, {"mesh"}},
      {"stretched over the canvas",
       [](RecordingGraphic& x) {
         x.GetRectTransform()->anchorMin = {0, 0};
         x.GetRectTransform()->anchorMax = {1, 1};
         x.GetRectTransform()->sizeDelta = {0, 0};
       },
       {"mesh"}},
      {"mesh asks for a material refresh",
       [](RecordingGraphic& x) {
         x.SetVerticesDirty();
         x.duringMesh = [&x] { x.SetMaterialDirty(); };
       },
       {"mesh", "material:400"}},
      {"mesh asks for another mesh",
       [](RecordingGraphic& x) {
         x.SetVerticesDirty();
         x.duringMesh = [&x] { x.SetVerticesDirty(); };
       },
       {"mesh"}},
  };
  Frame();
  for (const MarkCase& c : cases) {
    c.mark(*g);
    EXPECT_EQ(Frame(), c.expected) << c.name;
    g->duringMesh = nullptr;
    EXPECT_EQ(Frame(), std::vector<std::string>{}) << c.name << ": nothing left for the next frame";
  }
}

TEST_F(GraphicRebuild, GraphicOutsideAnyCanvasWaitsForOne) {
  Frame();
  GameObject& loose = world.CreateGameObject("Loose", true);
  auto& lg = loose.AddComponent<RecordingGraphic>();
  world.Tick();
  EXPECT_TRUE(lg.calls.empty());
  loose.GetTransform().SetParent(&Find("Canvas").GetTransform(), false);
  world.Tick();
  EXPECT_EQ(lg.calls, (std::vector<std::string>{"mesh", "material:100"}));
}

}  // namespace
