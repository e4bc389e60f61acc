/*
 * Lays out short texts through the world's FontAtlas and checks the quads by their geometry, not
 * against stored positions. SetUp looks the atlas up first and skips the test when it has no
 * texture. Layout fills in a default size and scale, and Lines turns the flat list of quads back
 * into rows that the wrapping tests can count and measure. The last test also follows the quads'
 * UVs into the atlas texture and counts opaque pixels there.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fixture.h"

using namespace engine;

namespace {

class FontTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    if (!FontAtlas::Of(world).Texture()) GTEST_SKIP() << "no font file " << FontAtlas::kFontFile;
  }
  std::vector<GlyphQuad> Layout(const std::string& text, const Rect& rect, float size = 20, float ppu = 1) {
    return FontAtlas::Of(world).Layout(text, size, rect, ppu);
  }
  // The glyphs grouped into lines by their vertical position, top first.
  static std::vector<std::vector<GlyphQuad>> Lines(const std::vector<GlyphQuad>& quads, float lineHeight) {
    std::vector<std::vector<GlyphQuad>> lines;
    float lastTop = 1e9f;
    // Expects the quads from the top row down. A quad opens a row when its top lies more than half
    // a line below the top of the current row's first glyph: with height 20 and a first top of
    // 100, a top of 92 stays and 78 starts the next row. A tall letter after a short one stays
    // too, since only a drop counts.
    for (const GlyphQuad& q : quads) {
      if (lines.empty() || q.max.y < lastTop - lineHeight / 2) {
        lines.emplace_back();
        lastTop = q.max.y;
      }
      lines.back().push_back(q);
    }
    return lines;
  }
};

TEST_F(FontTest, BlanksAndEmptyTextsHaveNoGlyphs) {
  EXPECT_TRUE(Layout("", {0, 0, 100, 100}).empty());
  EXPECT_TRUE(Layout(" \n\t ", {0, 0, 100, 100}).empty());
  EXPECT_EQ(Layout("a b", {0, 0, 100, 100}).size(), 2u);
}

TEST_F(FontTest, LinesWrapBetweenWordsAtTheWidthAndTheBlockIsCentred) {
  const Rect rect{10, 20, 120, 300};
  const auto quads = Layout("the quick brown fox jumps\nover", rect);
  const auto lines = Lines(quads, 20);
  ASSERT_GE(lines.size(), 3u) << "wrapped lines, then the forced one";
  EXPECT_EQ(lines.back().size(), 4u) << "'over' starts a line of its own";
  float top = -1e9f, bottom = 1e9f;
  for (const auto& line : lines) {
    float left = 1e9f, right = -1e9f;
    for (const GlyphQuad& q : line) {
      left = std::min(left, q.min.x);
      right = std::max(right, q.max.x);
      top = std::max(top, q.max.y);
      bottom = std::min(bottom, q.min.y);
    }
    EXPECT_GE(left, rect.xMin());
    EXPECT_LE(right, rect.xMax());
    EXPECT_NEAR((left + right) / 2, rect.center().x, 3) << "each line is centred";
  }
  EXPECT_NEAR((top + bottom) / 2, rect.center().y, 5);
}

TEST_F(FontTest, AWordWiderThanTheRectOverflowsOnItsOwnLine) {
  const auto lines = Lines(Layout("a extraordinarily b", {0, 0, 40, 100}), 20);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), 15u);
}

TEST_F(FontTest, GlyphsKeepTheirPlaceWhateverTheRasterSizeAndCoverInkInTheAtlas) {
  const Rect rect{0, 0, 400, 100};
  const auto coarse = Layout("Hg", rect, 30, 0.5f);
  const auto fine = Layout("Hg", rect, 30, 3);
  ASSERT_EQ(coarse.size(), 2u);
  ASSERT_EQ(fine.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "H" : "g");
    // Within a pixel of the coarser raster (30 units over 16 pixels).
    EXPECT_NEAR(coarse[i].min.x, fine[i].min.x, 2);
    EXPECT_NEAR(coarse[i].max.y, fine[i].max.y, 2);
  }
  // 'g' hangs below the baseline that 'H' stands on.
  EXPECT_LT(fine[1].min.y, fine[0].min.y - 3);
  const Texture2D& atlas = *FontAtlas::Of(world).Texture();
  for (const GlyphQuad& q : fine) {
    SCOPED_TRACE(&q == &fine[0] ? "H" : "g");
    const Vector2 lo = q.uvMin * static_cast<float>(atlas.Width()), hi = q.uvMax * static_cast<float>(atlas.Width());
    int ink = 0, area = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x, ++area) ink += atlas.GetPixel(x, y).a > 128;
    // A quad that covers no whole pixel fails as well, since 0 ink is not greater than 0.
    EXPECT_GT(ink, area / 8);
  }
}

}  // namespace
