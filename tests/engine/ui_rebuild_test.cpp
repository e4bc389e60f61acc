/*
 * Checks when graphics are rebuilt, in what order, and which parts are redone. A recording graphic
 * logs its mesh and material steps while the tests mark it dirty, run frames and compare the log.
 * Within a graphic the mesh comes before the material; between graphics the hierarchy decides, not
 * the order of the marks. Marks are used up by the frame that serves them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/canvas_update.h"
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
  // Shared by graphics that record the order of their rebuilds.
  std::vector<std::string>* order = nullptr;
  // Stays -1 until a mesh is built, so the number logged by the material step shows that the mesh
  // step ran before it and which width it saw.
  float widthSeenByMesh = -1;
  // Lets a test make marks from inside the mesh rebuild.
  std::function<void()> duringMesh;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    calls.push_back("mesh");
    if (order) order->push_back(GetGameObject().GetName());
    widthSeenByMesh = GetRectTransform()->GetRect().width;
    if (duringMesh) duringMesh();
    Graphic::OnPopulateMesh(vh);
  }
  void UpdateMaterial() override {
    calls.push_back("material:" + std::to_string(static_cast<int>(widthSeenByMesh)));
    // Storing a material in the middle of the refresh must not queue another one. The check on the
    // slot keeps later refreshes from creating a new material each time.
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
  // Clears the log first, so the result holds just the calls made in this one frame.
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
         // Relies on the case before it having set this colour already; setting an equal one must
         // mark nothing.
         x.SetColor({1, 0, 0, 1});
       },
       {}},
      {"layout only, same size", [](RecordingGraphic& x) { x.SetLayoutDirty(); }, {}},
      {"resized", [](RecordingGraphic& x) { x.GetRectTransform()->sizeDelta.x = 90; }, {"mesh"}},
      {"stretched over the canvas",
       [](RecordingGraphic& x) {
         // With the canvas at scale 1 the width becomes 400, the number the next material refresh
         // logs.
         x.GetRectTransform()->anchorMin = {0, 0};
         x.GetRectTransform()->anchorMax = {1, 1};
         x.GetRectTransform()->sizeDelta = {0, 0};
       },
       {"mesh"}},
      {"mesh asks for a material refresh",
       [](RecordingGraphic& x) {
         x.SetVerticesDirty();
         // The mesh step comes before the material step, so a mark made here is still served in
         // the same frame.
         x.duringMesh = [&x] { x.SetMaterialDirty(); };
       },
       {"mesh", "material:400"}},
      {"mesh asks for another mesh",
       [](RecordingGraphic& x) {
         x.SetVerticesDirty();
         // A mesh mark made while the mesh is being built neither repeats the step nor carries
         // over to the next frame.
         x.duringMesh = [&x] { x.SetVerticesDirty(); };
       },
       {"mesh"}},
  };
  // Uses up the first build, so that the cases see their own marks alone.
  Frame();
  for (const MarkCase& c : cases) {
    c.mark(*g);
    EXPECT_EQ(Frame(), c.expected) << c.name;
    // The hook belongs to one case and must not run in the cases after it.
    g->duringMesh = nullptr;
    EXPECT_EQ(Frame(), std::vector<std::string>{}) << c.name << ": nothing left for the next frame";
  }
}

TEST_F(GraphicRebuild, GraphicOutsideAnyCanvasWaitsForOne) {
  Frame();
  GameObject& loose = world.CreateGameObject("Loose", true);
  auto& lg = loose.AddComponent<RecordingGraphic>();
  // With no canvas above it the graphic is left alone, but its need for a build must survive until
  // it gets a parent.
  world.Tick();
  EXPECT_TRUE(lg.calls.empty());
  loose.GetTransform().SetParent(&Find("Canvas").GetTransform(), false);
  world.Tick();
  // The width of 100 is what a rectangle has when no size is given.
  EXPECT_EQ(lg.calls, (std::vector<std::string>{"mesh", "material:100"}));
}

TEST_F(GraphicRebuild, OnlyQueuedGraphicsAreRebuiltInHierarchyOrderWhateverTheOrderOfTheMarks) {
  Frame();
  auto& canvases = world.GetModule<CanvasUpdate>();
  EXPECT_EQ(canvases.QueuedCount(), 0u) << "an unchanged UI queues nothing";
  GameObject& canvas = Find("Canvas");
  std::vector<std::string> order;
  std::vector<RecordingGraphic*> added;
  for (const char* name : {"A", "B", "C"}) {
    GameObject& go = world.CreateGameObject(name, true);
    go.GetTransform().SetParent(&canvas.GetTransform(), false);
    added.push_back(&go.AddComponent<RecordingGraphic>());
    added.back()->order = &order;
  }
  // G is not dirty here, so the first order lists just the three new graphics.
  g->order = &order;
  world.Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));

  order.clear();
  // Marked as C, G, A but expected as G, A, C: G came with the scene, so it stands before the
  // added children.
  added[2]->SetVerticesDirty();
  g->SetVerticesDirty();
  added[0]->SetVerticesDirty();
  EXPECT_EQ(canvases.QueuedCount(), 3u);
  world.Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"G", "A", "C"})) << "B was not marked and is not rebuilt";
  EXPECT_EQ(canvases.QueuedCount(), 0u);

  // A graphic disabled while queued keeps out of the rebuild; enabling it
  // marks it again.
  order.clear();
  added[1]->SetVerticesDirty();
  added[1]->SetEnabled(false);
  world.Tick();
  EXPECT_TRUE(order.empty());
  added[1]->SetEnabled(true);
  world.Tick();
  EXPECT_EQ(order, std::vector<std::string>{"B"});
}

TEST_F(GraphicRebuild, RebuildsOnceWarmWriteIntoTheRenderersOwnTwoBuffers) {
  Frame();
  const CanvasRenderer& cr = g->GetCanvasRenderer();
  std::vector<const UIVertex*> buffers;
  // Notes where the drawn vertices are stored after each rebuild. The vertex count stays at 4, so
  // a reused buffer has no reason to grow and move.
  for (int i = 0; i < 6; ++i) {
    g->SetVerticesDirty();
    world.Tick();
    ASSERT_EQ(cr.GetMesh().vertices.size(), 4u);
    buffers.push_back(cr.GetMesh().vertices.data());
  }
  // The mesh being drawn and the one being built swap places: nothing is
  // allocated or copied.
  for (std::size_t i = 2; i < buffers.size(); ++i) {
    // Two buffers taking turns give the same address every second rebuild and a different one from
    // the rebuild before. The loop starts at 2 because it looks two back.
    EXPECT_EQ(buffers[i], buffers[i - 2]) << "rebuild " << i;
    EXPECT_NE(buffers[i], buffers[i - 1]) << "rebuild " << i;
  }
}

}  // namespace
