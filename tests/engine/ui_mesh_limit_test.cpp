/*
 * Checks the vertex limit of a UI mesh at three levels: the helper that fills a mesh, a tiled
 * image that must fit under the limit, and a graphic whose rebuild goes over it. 64999 vertices
 * pass and 65000 are refused. A refusal has to leave the previous mesh in place.
 */
#include <gtest/gtest.h>

#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/image.h"
#include "engine/ui_toolkit/vertex_helper.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Its one triangle joins the first, middle and last vertex, so its indices are valid for n of 1 or
// more and a refusal can come from the count alone. For 64999 they are 0, 32499 (halved and
// rounded down) and 64998.
VertexHelper WithVertices(int n) {
  VertexHelper vh;
  for (int i = 0; i < n; ++i) vh.AddVert({static_cast<float>(i), 0, 0}, {255, 255, 255, 255}, Vector2(0));
  vh.AddTriangle(0, n / 2, n - 1);
  return vh;
}

TEST(VertexHelperLimit, RefusesSixtyFiveThousandVerticesAndKeepsTheOldMesh) {
  UIMesh mesh;
  WithVertices(64999).FillMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 64999u);
  EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 32499, 64998}));
  EXPECT_THROW(WithVertices(65000).FillMesh(mesh), ArgumentException);
  EXPECT_EQ(mesh.vertices.size(), 64999u);

  VertexHelper vh = WithVertices(3);
  vh.AddTriangle(1, 2, 3);  // vertex 3 was never added
  // Three vertices allow indices 0 to 2. The bad index is accepted by AddTriangle and refused when
  // the mesh is filled.
  EXPECT_THROW(vh.FillMesh(mesh), ArgumentException);
}

class MeshLimit : public WorldTest {
 protected:
  Image* image = nullptr;
  void SetUp() override {
    world.Settings().screenWidth = 2000;
    world.Settings().screenHeight = 2000;
    LoadScene(R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
      {"name": "Image", "parent": "Canvas", "rect": {"sizeDelta": [1000, 1000]}, "components": [{"type": "Image"}]}]})");
    image = Find("Canvas/Image").GetComponent<Image>();
  }
};

// A 1000 x 1000 rectangle of 2 x 2 tiles would need 250000 quads.
TEST_F(MeshLimit, TiledImageEnlargesItsTilesToStayUnderTheLimit) {
  Texture2D& tex = Texture2D::Create(2, 2);
  // At 100 pixels per unit a tile is 2 units wide, so 500 fit along each side. Four vertices a
  // quad would make 1000000; 127 x 127 tiles would make 64516.
  image->SetSprite(&Sprite::Create(&tex, {0, 0, 2, 2}, Vector4(0), Vector4(0), 100));
  image->SetType(ImageType::Tiled);
  world.Tick();
  const UIMesh& mesh = image->GetCanvasRenderer().GetMesh();
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_LT(mesh.vertices.size(), 65000u);
  EXPECT_GT(mesh.vertices.size(), 60000u) << "as many tiles as fit";
  float right = 0, top = 0;
  for (const UIVertex& v : mesh.vertices) {
    right = std::max(right, v.position.x);
    top = std::max(top, v.position.y);
  }
  EXPECT_FLOAT_EQ(right, 500) << "the tiles still end at the rectangle's edge";
  EXPECT_FLOAT_EQ(top, 500);
}

class HugeGraphic : public Graphic {
 public:
  static void Reflect(TypeBuilder<HugeGraphic>& t) { t.Base<Graphic>(); }
  int count = 0;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    for (int i = 0; i < count; ++i) vh.AddVert(Vector3(0), {}, Vector2(0));
  }
};

TEST_F(MeshLimit, GraphicOverTheLimitLogsAndKeepsItsLastMesh) {
  RegisterType<HugeGraphic>("HugeGraphic");
  auto& huge = Find("Canvas").AddComponent<HugeGraphic>();
  huge.count = 64999;
  world.Tick();
  ASSERT_EQ(huge.GetCanvasRenderer().GetMesh().vertices.size(), 64999u);
  huge.count = 65000;
  // The graphic cannot notice a change to a plain field, so it has to be marked.
  huge.SetVerticesDirty();
  world.Tick();
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("65000"), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(huge.GetCanvasRenderer().GetMesh().vertices.size(), 64999u);
  // The failed rebuild must have left the queue, or this frame would log it again.
  world.Tick();
  EXPECT_EQ(log.Errors().size(), 1u) << "one failure per mark, not one per frame";
}

}  // namespace
