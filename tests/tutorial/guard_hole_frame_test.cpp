// The overlay's mesh rebuild: hole edges from the target's screen point,
// pivot, scale and margin, the four strips around the hole, and which fill
// follows them.
#include <gtest/gtest.h>

#include "engine/ui_toolkit/vertex_helper.h"
#include "guard_fixture.h"

using namespace engine;
using tutorial_test::GuardTest;

namespace {

// Drives the overlay through whole frames and compares the hole and mesh it leaves with
// hand-worked numbers. A test places a target, hands it to the guard with SetTargetObject and
// calls world.Tick() before reading results, so that the frame's rebuild has seen the target.
// HasEdges checks the hole, margin included; ExpectStrips checks the first 16 vertices and 24
// indices and takes edges of its own, because padding can inset the strips from the hole. What
// follows is fill, so the vertex total tells which one ran: 16 for none, 20 for one quad, 52 for
// nine. One guard serves all cases of a test, so its state carries over between them.
struct Edges {
  float l, r, b, t;
};

::testing::AssertionResult HasEdges(const tutorial_test::GuardProbe& g, Edges e) {
  // Compared with no tolerance, so a new case needs edges that a float holds exactly, like the
  // whole numbers used here.
  if (g.centerL == e.l && g.centerR == e.r && g.centerB == e.b && g.centerT == e.t)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "edges L " << g.centerL << " R " << g.centerR << " B " << g.centerB << " T "
                                       << g.centerT;
}

// The strips of a 500 x 400 overlay around strip edges xL, xR, yB, yT.
void ExpectStrips(const UIMesh& mesh, float xL, float xR, float yB, float yT) {
  // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_GE(mesh.vertices.size(), 16u);
  // Four vertices per strip in the order left, right, top, bottom, each going bottom-left,
  // top-left, top-right, bottom-right. The side strips take the full height; the top and bottom
  // ones span only xL to xR, so the strips meet without overlapping.
  const Vector2 expected[16] = {{0, 0},   {0, 400},  {xL, 400}, {xL, 0},  {xR, 0}, {xR, 400}, {500, 400}, {500, 0},
                                {xL, yT}, {xL, 400}, {xR, 400}, {xR, yT}, {xL, 0}, {xL, yB},  {xR, yB},   {xR, 0}};
  for (int i = 0; i < 16; ++i) {
    const UIVertex& v = mesh.vertices[i];
    EXPECT_EQ(v.position, Vector3(expected[i], 0)) << "strip vertex " << i;
    // Strip vertices have zero alpha although the fixture gives the guard the colour (0, 0, 0,
    // 0.5); fill vertices are opaque white.
    EXPECT_EQ(v.color, (Color32{255, 255, 255, 0})) << "strip vertex " << i;
    EXPECT_EQ(v.uv0, Vector4(0)) << "strip vertex " << i;
  }
  // A lower bound, since fill indices may follow the strips' 24.
  ASSERT_GE(mesh.indices.size(), 24u);
  // Indices are absolute: strip 2 starts at vertex 8 and must read 8, 9, 10, 10, 11, 8.
  for (std::uint32_t q = 0; q < 4; ++q) {
    const std::uint32_t i = 4 * q;
    const std::vector<std::uint32_t> tris(mesh.indices.begin() + 6 * q, mesh.indices.begin() + 6 * q + 6);
    EXPECT_EQ(tris, (std::vector<std::uint32_t>{i, i + 1, i + 2, i + 2, i + 3, i})) << "strip " << q;
  }
}

// Target at canvas (250, 150), that is screen (500, 300) under canvas scale
// 2; rect 100 x 50 of world scale 2, so scale factors 1; margin (10, 5).
TEST_F(GuardTest, HoleEdgesFollowThePivotAndTheStripsSurroundThem) {
  struct Case {
    const char* name;
    Vector2 pivot;
    bool image;
    Edges edges;
  };
  // Centred, the left edge is 250 - 50 - 10 = 190 and the bottom 150 - 25 - 5 = 120. With the
  // pivot in the corner the rect starts at the target point, so left is 250 - 10 = 240 and right
  // 250 + 100 + 10 = 360.
  for (const Case& c : {Case{"centred image", {0.5f, 0.5f}, true, {190, 310, 120, 180}},
                        Case{"corner-pivot image", {0, 0}, true, {240, 360, 145, 205}},
                        Case{"centred plain rect", {0.5f, 0.5f}, false, {190, 310, 120, 180}},
                        Case{"corner-pivot plain rect", {0, 0}, false, {240, 360, 145, 205}}}) {
    SCOPED_TRACE(c.name);
    GameObject& target = AddTarget(c.name, {250, 150}, {100, 50}, c.pivot);
    if (c.image) target.AddComponent<Image>().SetSprite(&MakeSprite({16, 16}));
    guard->SetTargetObject(&target);
    world.Tick();
    EXPECT_EQ(target.GetTransform().GetPosition(), Vector3(500, 300, 0));
    EXPECT_EQ(guard->scaleX, 1);
    EXPECT_EQ(guard->scaleY, 1);
    EXPECT_TRUE(HasEdges(*guard, c.edges));
    ExpectStrips(Mesh(), c.edges.l, c.edges.r, c.edges.b, c.edges.t);
    // A simple image gets its one fill quad; a plain rect leaves the hole open.
    EXPECT_EQ(Mesh().vertices.size(), c.image ? 20u : 16u);
    EXPECT_EQ(Mesh().indices.size(), c.image ? 30u : 24u);
    // Keeps one case's target active at a time. The guard still refers to this one until the next
    // case replaces it.
    target.SetActive(false);
  }
}

// Rect 100 x 100 about (250, 200); margin (10, 5).
TEST_F(GuardTest, PreserveAspectGivesSimpleHolesTheSpriteProportions) {
  struct Case {
    const char* name;
    Vector2 sprite;
    ImageType type;
    Edges edges;
  };
  // The wide sprite fits the square rect as 100 x 50, so the bottom is 200 - 25 - 5 = 170; the
  // tall one fits as 50 x 100, so the left is 250 - 25 - 10 = 215. The margin is added after the
  // fit and is not scaled with it. The other types ignore the flag and keep the full 100 x 100.
  for (const Case& c : {Case{"wide sprite", {200, 100}, ImageType::Simple, {190, 310, 170, 230}},
                        Case{"tall sprite", {100, 200}, ImageType::Simple, {215, 285, 145, 255}},
                        Case{"sliced", {200, 100}, ImageType::Sliced, {190, 310, 145, 255}},
                        Case{"tiled", {200, 100}, ImageType::Tiled, {190, 310, 145, 255}},
                        Case{"filled", {200, 100}, ImageType::Filled, {190, 310, 145, 255}}}) {
    SCOPED_TRACE(c.name);
    Image& image = AddImageTarget(c.name, {250, 200}, {100, 100}, &MakeSprite(c.sprite), c.type);
    image.SetPreserveAspect(true);
    guard->SetTargetObject(&image.GetGameObject());
    world.Tick();
    EXPECT_TRUE(HasEdges(*guard, c.edges));
    image.GetGameObject().SetActive(false);
  }
}

// Rect 30 wide at scale factor 2 (so a hole 60 + 2 x 10 wide), border 10 on
// both sides (40 in overlay units, more than 30), left padding 3 (6).
TEST_F(GuardTest, SlicedPaddingInsetsTheStripsAndRectanglePackingFitsItToTheBorder) {
  struct Case {
    const char* name;
    Vector4 border;
    SpritePackingMode packing;
    float inset;
    size_t vertices;
  };
  // The two 20-unit borders need 40 where the rect has 30, so rectangle packing scales the padding
  // by 30 / 40: 6 x 0.75 = 4.5. Tight packing leaves the padding at 6, and without a border there
  // is nothing to fit. The totals are 16 + 9 x 4 = 52 and 16 + 4 = 20.
  for (const Case& c : {Case{"rectangle packing", {10, 0, 10, 0}, SpritePackingMode::Rectangle, 4.5f, 52},
                        Case{"tight packing", {10, 0, 10, 0}, SpritePackingMode::Tight, 6, 52},
                        Case{"no border: simple fill", {0, 0, 0, 0}, SpritePackingMode::Rectangle, 6, 20}}) {
    SCOPED_TRACE(c.name);
    Sprite& sprite = MakeSprite({40, 40}, c.border, {3, 0, 0, 0}, c.packing);
    Image& image = AddImageTarget(c.name, {250, 200}, {30, 50}, &sprite, ImageType::Sliced);
    image.GetTransform().SetLocalScale({2, 1, 1});
    guard->SetTargetObject(&image.GetGameObject());
    world.Tick();
    // A local scale of 2 under the canvas's 2 gives world scale 4, which over the canvas scale is
    // 2.
    EXPECT_EQ(guard->scaleX, 2);
    EXPECT_TRUE(HasEdges(*guard, {210, 290, 170, 230}));
    // Only the left padding is set, so the other three strip edges stay on the hole.
    ExpectStrips(Mesh(), guard->centerL + c.inset, 290, 170, 230);
    ASSERT_EQ(Mesh().vertices.size(), c.vertices);
    // Without a border the fill covers the whole hole, over the inset strip.
    if (c.vertices == 20) {
      EXPECT_EQ(Mesh().vertices[16].position, Vector3(210, 170, 0));
    }
    image.GetGameObject().SetActive(false);
  }
}

// Border and padding are both nonzero here: inset as for a sliced image, the left strip would end
// at 194 instead of 190.
TEST_F(GuardTest, TiledTargetsKeepTheirPaddingOutOfTheStrips) {
  Image& image =
      AddImageTarget("Tiled", {250, 200}, {100, 100}, &MakeSprite({30, 30}, Vector4(10), Vector4(4)), ImageType::Tiled);
  guard->SetTargetObject(&image.GetGameObject());
  world.Tick();
  ExpectStrips(Mesh(), guard->centerL, guard->centerR, guard->centerB, guard->centerT);
}

TEST_F(GuardTest, RebuildsWithNothingToFrameLeaveTheMeshEmptyAndTheLastHoleInForce) {
  Image& first = AddImageTarget("First", {250, 150}, {100, 50}, &MakeSprite({16, 16}));
  guard->SetTargetObject(&first.GetGameObject());
  world.Tick();
  const Edges hole{190, 310, 120, 180};
  ASSERT_TRUE(HasEdges(*guard, hole));

  GameObject& plain = world.CreateGameObject("Plain");
  Image& spriteless = AddImageTarget("Spriteless", {100, 100}, {20, 20}, nullptr);
  struct Case {
    const char* name;
    GameObject* target;
  };
  // The order matters: the spriteless row clears targetSprite, and the check after the loop runs
  // with the plain object as the target.
  for (const Case& c : {Case{"no target", nullptr}, Case{"image without a sprite", &spriteless.GetGameObject()},
                        Case{"plain object without a rect", &plain}}) {
    SCOPED_TRACE(c.name);
    guard->SetTargetObject(c.target);
    world.Tick();
    EXPECT_TRUE(Mesh().vertices.empty());
    EXPECT_TRUE(Mesh().indices.empty());
    // Edges and scale factors must survive a rebuild that draws nothing, so they still describe
    // the first target's hole.
    EXPECT_TRUE(HasEdges(*guard, hole));
    EXPECT_EQ(guard->scaleX, 1);
  }
  EXPECT_EQ(guard->targetSprite.Get(), nullptr) << "the spriteless image's rebuild dropped the sprite";

  // A sprite found later draws again.
  spriteless.SetSprite(&MakeSprite({8, 8}));
  // The loop ended on the plain object, so the image has to be made the target again.
  guard->SetTargetObject(&spriteless.GetGameObject());
  world.Tick();
  EXPECT_EQ(Mesh().vertices.size(), 20u);
  EXPECT_EQ(guard->targetSprite.Get(), spriteless.GetSprite());
}

TEST_F(GuardTest, SpritesNoFillCanUseKeepTheStripsAndAnOpenHole) {
  // The border of 2 matters in the sliced cases: a sliced image without a border takes the simple
  // fill and would not reach the nine-quad path.
  Sprite& textureless = Sprite::Create(nullptr, {0, 0, 16, 16}, Vector4(2));
  Sprite& noPixels = MakeSprite({16, 16}, Vector4(2));
  // Borrows a valid texture, so that the zero pixels per unit is the only thing that can stop a
  // fill.
  Sprite& zeroPpu = Sprite::Create(noPixels.GetTexture(), {0, 0, 16, 16}, Vector4(2), Vector4(1), 0);
  struct Case {
    const char* name;
    Sprite* sprite;
    ImageType type;
    size_t vertices;
  };
  // The simple fill still draws its quad at zero pixels per unit. In the last case the sprite has
  // a texture and a border, so the draw mode alone keeps the hole open.
  for (const Case& c : {Case{"no texture, simple", &textureless, ImageType::Simple, 16},
                        Case{"no texture, sliced", &textureless, ImageType::Sliced, 16},
                        Case{"zero pixels per unit, sliced", &zeroPpu, ImageType::Sliced, 16},
                        Case{"zero pixels per unit, tiled", &zeroPpu, ImageType::Tiled, 16},
                        Case{"zero pixels per unit, simple", &zeroPpu, ImageType::Simple, 20},
                        Case{"a draw mode beyond Filled", &noPixels, static_cast<ImageType>(7), 16}}) {
    SCOPED_TRACE(c.name);
    Image& image = AddImageTarget(c.name, {250, 150}, {100, 50}, c.sprite, c.type);
    guard->SetTargetObject(&image.GetGameObject());
    world.Tick();
    EXPECT_EQ(Mesh().vertices.size(), c.vertices);
    // Covers the fill vertices too, which ExpectStrips does not look at; a division by the zero
    // pixels per unit would show up here as an infinity or NaN.
    for (const UIVertex& v : Mesh().vertices) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    // The strips sit on the hole edges: the zero-ppu padding is not applied.
    ExpectStrips(Mesh(), 190, 310, 120, 180);
    image.GetGameObject().SetActive(false);
  }
}

TEST_F(GuardTest, TargetsAreFramedThroughTheWorldCameraOutsideOverlayCanvases) {
  LoadScene(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 4}]},
    {"name": "WorldCanvas", "rect": {"sizeDelta": [1000, 800]}, "scale": [2, 2, 2],
     "components": [{"type": "Canvas", "renderMode": "WorldSpace", "worldCamera": {"ref": "Cam", "component": "Camera"}}]},
    {"name": "Target", "parent": "WorldCanvas", "rect": {"anchoredPosition": [0.5, 0], "sizeDelta": [10, 10]}},
    {"name": "Guard", "parent": "WorldCanvas", "rect": {}, "components": [{"type": "GuardProbe", "onClickAction": {}}]}]})",
            "world");
  // The fixture's guard member still points at the overlay of the first scene, so this one is
  // looked up by its path.
  auto* worldGuard = Find("WorldCanvas/Guard").GetComponent<tutorial_test::GuardProbe>();
  worldGuard->SetTargetObject(&Find("WorldCanvas/Target"));
  world.Tick();
  // Screen point of world (1, 0): 100 pixels per world unit right of the
  // centre (500, 400); over the canvas's world scale 2.
  const float px = 600.0f / 2, py = 400.0f / 2;
  // An orthographic size of 4 is half the view height, so 800 pixels cover 8 world units, 100
  // each. The target's 0.5 under scale 2 is world x 1, hence pixel 600 and overlay x 300. Half the
  // 10-unit rect on each side gives 295 to 305, with no margin in the sum.
  EXPECT_TRUE(HasEdges(*worldGuard, {px - 5, px + 5, py - 5, py + 5}));
}

}  // namespace
