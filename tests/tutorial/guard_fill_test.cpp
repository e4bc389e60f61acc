// The cut-out fills inside the hole, run on their own after 16 strip
// vertices: simple, sliced (nine quads) and tiled (corners, edge tiles and a
// grid of centre tiles), with the numbers the layout rules give.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ui_toolkit/vertex_helper.h"
#include "guard_fixture.h"

using namespace engine;
using tutorial_test::GuardTest;

namespace {

// One fill quad as emitted: x from xa to xb, y from ya to yb, and its
// texture coordinates.
struct Quad {
  float xa, xb, ya, yb, ua, ub, va, vb;
};

Quad QuadAt(const VertexHelper& vh, int k) {
  const auto v = vh.Vertices();
  auto at = [&](std::size_t i) -> const UIVertex& {
    if (i >= v.size()) throw std::out_of_range("no vertex " + std::to_string(i));
    return v[i];
  };
  const UIVertex &a = at(16 + 4 * k), &top = at(17 + 4 * k), &far = at(18 + 4 * k), &right = at(19 + 4 * k);
  // The corner order is fixed: (xa, ya), (xa, yb), (xb, yb), (xb, ya).
  EXPECT_EQ(top.position.x, a.position.x);
  EXPECT_EQ(right.position.y, a.position.y);
  EXPECT_EQ(far.position.x, right.position.x);
  EXPECT_EQ(far.position.y, top.position.y);
  return {a.position.x, far.position.x, a.position.y, far.position.y, a.uv0.x, far.uv0.x, a.uv0.y, far.uv0.y};
}

// Every fill vertex opaque white; two clockwise triangles per quad, all
// after the strips' indices.
void ExpectFillFrame(const VertexHelper& vh, int quads) {
  ASSERT_EQ(vh.currentVertCount(), 16 + 4 * quads);
  ASSERT_EQ(vh.currentIndexCount(), 6 * quads);
  for (int i = 16; i < vh.currentVertCount(); ++i) {
    EXPECT_EQ(vh.Vertices()[i].color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(vh.Vertices()[i].position.z, 0);
    EXPECT_EQ(vh.Vertices()[i].uv0.z, 0);
  }
  for (int k = 0; k < quads; ++k) {
    const std::uint32_t i = 16 + 4 * k;
    const std::vector<std::uint32_t> tris(vh.Indices().begin() + 6 * k, vh.Indices().begin() + 6 * k + 6);
    ASSERT_EQ(tris, (std::vector<std::uint32_t>{i, i + 1, i + 2, i + 2, i + 3, i})) << "quad " << k;
  }
}

class FillTest : public GuardTest {
 protected:
  // A target image of rect `size` whose sprite has `sprite` pixels.
  Image& Target(Vector2 size, Sprite& sprite, ImageType type) {
    return AddImageTarget("T" + std::to_string(++count_), {250, 200}, size, &sprite, type);
  }
  int count_ = 0;
};

TEST_F(FillTest, SimpleFillStretchesTheSpriteRectOverTheWholeHole) {
  Texture2D& sheet = Texture2D::Create(256, 256);
  Image& part = Target({50, 50}, Sprite::Create(&sheet, {32, 64, 128, 64}), ImageType::Simple);
  VertexHelper vh = guard->PrimeFill(part, 100, 300, 50, 150);
  guard->GenerateSimpleSpriteArea(vh);
  ExpectFillFrame(vh, 1);
  const Quad q = QuadAt(vh, 0);
  EXPECT_EQ((std::vector<float>{q.xa, q.xb, q.ya, q.yb}), (std::vector<float>{100, 300, 50, 150}));
  EXPECT_EQ((std::vector<float>{q.ua, q.ub, q.va, q.vb}), (std::vector<float>{0.125f, 0.625f, 0.25f, 0.5f}));

  Image& whole = Target({50, 50}, Sprite::Create(&sheet, {0, 0, 256, 256}), ImageType::Filled);
  whole.SetFillAmount(0.3f);  // never consulted
  vh = guard->PrimeFill(whole, 100, 300, 50, 150);
  guard->GenerateSimpleSpriteArea(vh);
  const Quad w = QuadAt(vh, 0);
  EXPECT_EQ((std::vector<float>{w.ua, w.ub, w.va, w.vb}), (std::vector<float>{0, 1, 0, 1}));
}

// The nine-slice: columns and rows from the hole edges, borders and
// paddings, in overlay units.
TEST_F(FillTest, SlicedFillLaysNineQuadsColumnByColumnFromTheBorders) {
  struct Case {
    const char* name;
    Vector2 rect;
    Vector4 border, padding;
    SpritePackingMode packing;
    float scale;
    std::vector<float> xs, ys;
  };
  const float L = 100, R = 300, B = 50, T = 150;
  for (const Case& c : {
           Case{"nothing fitted",
                {90, 40},
                {10, 5, 10, 5},
                {2, 1, 2, 1},
                SpritePackingMode::Rectangle,
                2,
                {104, 120, 280, 296},
                {52, 60, 140, 148}},
           // 20 + 20 exceeds 30: f = 0.75.
           Case{"fitted, tight: borders shrink",
                {30, 200},
                {10, 0, 10, 0},
                {4, 0, 4, 0},
                SpritePackingMode::Tight,
                2,
                {L + 8, L + 15, R - 15, R - 8},
                {B, B, T, T}},
           Case{"fitted, rectangle: paddings shrink",
                {30, 200},
                {10, 0, 10, 0},
                {4, 0, 4, 0},
                SpritePackingMode::Rectangle,
                2,
                {L + 6, L + 20, R - 20, R - 6},
                {B, B, T, T}},
           // Overlapping corner columns and an inside-out middle column.
           Case{"scale below 1",
                {100, 200},
                {60, 0, 60, 0},
                {0, 0, 0, 0},
                SpritePackingMode::Tight,
                0.5f,
                {L, L + 30, R - 30, R},
                {B, B, T, T}},
           Case{"scale above 1, tight",
                {100, 200},
                {30, 0, 30, 0},
                {0, 0, 0, 0},
                SpritePackingMode::Tight,
                2,
                {L, L + 50, R - 50, R},
                {B, B, T, T}},
           Case{"border smaller than its padding",
                {100, 200},
                {0, 0, 10, 0},
                {3, 0, 0, 0},
                SpritePackingMode::Tight,
                1,
                {L + 3, L, R - 10, R},
                {B, B, T, T}},
       }) {
    SCOPED_TRACE(c.name);
    Sprite& sprite = MakeSprite({64, 32}, c.border, c.padding, c.packing);
    Image& image = Target(c.rect, sprite, ImageType::Sliced);
    image.SetFillCenter(false);  // the centre is drawn all the same
    VertexHelper vh = guard->PrimeFill(image, L, R, B, T, c.scale, c.scale);
    guard->GenerateSlicedSpriteArea(vh);
    ExpectFillFrame(vh, 9);
    const Vector4 O = sprite.GetOuterUV(), I = sprite.GetInnerUV();
    const float us[4] = {O.x, I.x, I.z, O.z}, vs[4] = {O.y, I.y, I.w, O.w};
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) {
        const Quad q = QuadAt(vh, 3 * col + row);
        EXPECT_FLOAT_EQ(q.xa, c.xs[col]) << col << "," << row;
        EXPECT_FLOAT_EQ(q.xb, c.xs[col + 1]) << col << "," << row;
        EXPECT_FLOAT_EQ(q.ya, c.ys[row]) << col << "," << row;
        EXPECT_FLOAT_EQ(q.yb, c.ys[row + 1]) << col << "," << row;
        EXPECT_EQ((std::vector<float>{q.ua, q.ub, q.va, q.vb}),
                  (std::vector<float>{us[col], us[col + 1], vs[row], vs[row + 1]}));
      }
  }
}

// Tiled cases: ppu 1, scale factors 1, no margin or padding unless given;
// the hole is the target rect (plus margins) from (0, 0).
class TiledFill : public FillTest {
 protected:
  void SetUp() override {
    FillTest::SetUp();
    guard->margin({0, 0});
  }
  // Fills a hole over rect `rect` scaled by `scale`, widened by the margin.
  VertexHelper Fill(Image& image, float scale = 1) {
    const Rect r = image.GetRectTransform()->GetRect();
    const Vector2 m = guard->margin();
    VertexHelper vh = guard->PrimeFill(image, 0, r.width * scale + 2 * m.x, 0, r.height + 2 * m.y, scale, 1);
    guard->GenerateTiledSpriteArea(vh);
    return vh;
  }
  // Quad numbers of the pieces for counts nW, nH.
  static int BottomEdge(int i) { return 4 + 2 * i; }
  static int LeftEdge(int nW, int j) { return 4 + 2 * nW + 2 * j; }
  static int Centre(int nW, int nH, int i, int j) { return 4 + 2 * nW + 2 * nH + j * nW + i; }
};

TEST_F(TiledFill, PlainTilingCutsTheLastColumnAndRowAtTheFarEdge) {
  Sprite& sprite = MakeSprite({30, 40});
  Image& image = Target({100, 40}, sprite, ImageType::Tiled);
  image.SetFillCenter(false);
  VertexHelper vh = Fill(image);
  ExpectFillFrame(vh, 18);  // 4 corners, 4 columns of edge tiles, one row, 4 centre tiles
  const Vector4 I = sprite.GetInnerUV();
  for (int i = 0; i < 4; ++i) {
    const Quad q = QuadAt(vh, Centre(4, 1, i, 0));
    EXPECT_EQ(q.xa, 30.0f * i);
    EXPECT_EQ(q.xb, i < 3 ? 30.0f * (i + 1) : 100.0f);
    EXPECT_EQ(q.ub, i < 3 ? I.z : I.x + (I.z - I.x) * 10 / 30);
    EXPECT_EQ(q.vb, I.w) << "the single row ends at 40 exactly";
    EXPECT_EQ(q.yb, 40);
  }
  // Without a border the corners and edge tiles have no area.
  for (int k : {0, 1, 2, 3, LeftEdge(4, 0)}) EXPECT_EQ(QuadAt(vh, k).xa, QuadAt(vh, k).xb) << k;

  Image& tall = Target({30, 100}, sprite, ImageType::Tiled);
  vh = Fill(tall);
  ExpectFillFrame(vh, 4 + 2 + 6 + 3);
  const Quad last = QuadAt(vh, Centre(1, 3, 0, 2));
  EXPECT_EQ(last.ya, 80);
  EXPECT_EQ(last.yb, 100);
  EXPECT_EQ(last.vb, I.y + (I.w - I.y) * 20 / 40);
  EXPECT_EQ(QuadAt(vh, LeftEdge(1, 2)).vb, last.vb) << "edge tiles of the last row are cut too";

  // Both cut: each row starts uncut again; only the last row and column are cut.
  vh = Fill(Target({100, 100}, sprite, ImageType::Tiled));
  ExpectFillFrame(vh, 4 + 8 + 6 + 12);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      const Quad q = QuadAt(vh, Centre(4, 3, i, j));
      EXPECT_EQ(q.ub, i < 3 ? I.z : I.x + (I.z - I.x) * 10 / 30) << i << "," << j;
      EXPECT_EQ(q.vb, j < 2 ? I.w : I.y + (I.w - I.y) * 20 / 40) << i << "," << j;
    }
}

TEST_F(TiledFill, TheMarginWidensTheTileAsMuchAsTheArea) {
  guard->margin({10, 0});
  Image& image = Target({100, 40}, MakeSprite({100, 40}), ImageType::Tiled);
  VertexHelper vh = Fill(image);
  ExpectFillFrame(vh, 4 + 2 + 2 + 1);
  const Quad q = QuadAt(vh, Centre(1, 1, 0, 0));
  EXPECT_EQ(q.xa, 0);
  EXPECT_EQ(q.xb, 120);
  EXPECT_EQ(q.ub, image.GetActiveSprite()->GetInnerUV().z) << "not cut";
}

TEST_F(TiledFill, BordersSizeCornersAndEdgeTilesFromBothMeasures) {
  struct Case {
    const char* name;
    Vector2 rect, sprite;
    Vector4 border, padding;
    float scale;
    int nW, nH;
    // Left corner, left edge tile, first column, right edge tile, right corner (xa, xb each).
    std::vector<float> xs;
  };
  for (const Case& c : {
           // tileW0 = 0: one tile spanning the area from xMin to xMax.
           Case{"tile size not positive",
                {100, 40},
                {20, 40},
                {10, 0, 10, 0},
                {0, 0, 0, 0},
                1,
                1,
                1,
                {0, 10, 0, 10, 10, 90, 90, 100, 90, 100}},
           Case{"unequal side borders",
                {100, 40},
                {40, 40},
                {4, 0, 12, 0},
                {0, 0, 0, 0},
                1,
                4,
                1,
                {0, 4, 0, 4, 4, 28, 88, 100, 88, 100}},
           // Corners scale with the hole; tiles keep unscaled units from X0.
           Case{"scale factor 2",
                {100, 40},
                {40, 40},
                Vector4(10),
                {0, 0, 0, 0},
                2,
                4,
                1,
                {0, 20, 0, 10, 10, 30, 90, 100, 180, 200}},
           // Corners inset by the padding; tiles shifted by it.
           Case{"padded sprite",
                {100, 40},
                {40, 40},
                Vector4(10),
                Vector4(4),
                1,
                4,
                1,
                {4, 10, 4, 14, 14, 34, 94, 104, 90, 96}},
       }) {
    SCOPED_TRACE(c.name);
    Image& image = Target(c.rect, MakeSprite(c.sprite, c.border, c.padding), ImageType::Tiled);
    VertexHelper vh = Fill(image, c.scale);
    ExpectFillFrame(vh, 4 + 2 * c.nW + 2 * c.nH + c.nW * c.nH);
    const Quad corner = QuadAt(vh, 0), left = QuadAt(vh, LeftEdge(c.nW, 0)),
               column = QuadAt(vh, Centre(c.nW, c.nH, 0, 0)), right = QuadAt(vh, LeftEdge(c.nW, 0) + 1),
               farCorner = QuadAt(vh, 2);
    EXPECT_EQ((std::vector<float>{corner.xa, corner.xb, left.xa, left.xb, column.xa, column.xb, right.xa, right.xb,
                                  farCorner.xa, farCorner.xb}),
              c.xs);
    EXPECT_EQ(QuadAt(vh, BottomEdge(0)).xa, column.xa) << "edge tiles follow the columns";
  }
}

TEST_F(TiledFill, CountsBelowOneDrawNoTilesInThatDirection) {
  struct Case {
    const char* name;
    Vector2 rect, sprite;
    Vector4 border;
    int quads;
  };
  for (const Case& c : {// xMax - xMin = -12, tileW = 4: nW = -3; nH = 2.
                        Case{"target narrower than its borders", {20, 40}, {36, 36}, {16, 0, 16, 0}, 8},
                        // 0 / 0 is not a number: nW = 0; nH = 1.
                        Case{"nothing to tile", {20, 40}, {20, 40}, {10, 0, 10, 0}, 6},
                        Case{"three by two", {90, 80}, {30, 40}, {0, 0, 0, 0}, 20}}) {
    SCOPED_TRACE(c.name);
    Image& image = Target(c.rect, MakeSprite(c.sprite, c.border), ImageType::Tiled);
    VertexHelper vh = Fill(image);
    ExpectFillFrame(vh, c.quads);
    if (c.quads == 20) {
      const std::vector<std::uint32_t> tail(vh.Indices().end() - 6, vh.Indices().end());
      EXPECT_EQ(tail, (std::vector<std::uint32_t>{92, 93, 94, 94, 95, 92}));
    }
  }
}

TEST_F(TiledFill, GridsPastTheMeshLimitAreDrawnWithLargerTilesAndAWarning) {
  struct Case {
    const char* name;
    Vector2 rect, sprite;
    std::string asked, drawn;
  };
  for (const Case& c : {Case{"500 x 500 tiles", {1000, 1000}, {2, 2}, "500 x 500", "125 x 125"},
                        Case{"counts beyond 32 bits", {1e12f, 4}, {1, 4}, "2147483647 x 1", "5413 x 1"}}) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    Image& image = Target(c.rect, MakeSprite(c.sprite), ImageType::Tiled);
    VertexHelper vh = Fill(image);
    ASSERT_LT(vh.currentVertCount(), VertexHelper::kMaxVertices);
    UIMesh mesh;
    EXPECT_NO_THROW(vh.FillMesh(mesh));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find(c.asked + " tiles"), std::string::npos) << log.Warnings()[0];
    EXPECT_NE(log.Warnings()[0].find(c.drawn + " larger tiles"), std::string::npos) << log.Warnings()[0];
    // The enlarged grid still ends at the far edge of the tiled area.
    const int quads = (vh.currentVertCount() - 16) / 4;
    EXPECT_FLOAT_EQ(QuadAt(vh, quads - 1).xb, c.rect.x);
  }
  // 125 x 125 centre tiles fit as they are.
  log.lines.clear();
  VertexHelper vh = Fill(Target({250, 250}, MakeSprite({2, 2}), ImageType::Tiled));
  EXPECT_EQ(vh.currentVertCount(), 16 + 4 * 16129);
  EXPECT_TRUE(log.Warnings().empty());
}

}  // namespace
