#pragma once
// Text from one TrueType font (DejaVu Sans, from the system's fonts),
// rasterised on demand into an atlas texture that every text of a world
// shares. A text's mesh is a quad per glyph with coordinates into the atlas,
// so the drawing backend draws it like any other UI mesh.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {

struct GlyphQuad {
  // Corners in the layout's units, y up.
  Vector2 min, max;
  Vector2 uvMin, uvMax;
};

class FontAtlas : public WorldModule {
 public:
  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kAtlasSize = 1024;

  explicit FontAtlas(World& world) : world_(world) {}
  static FontAtlas& Of(World& world) { return world.GetModule<FontAtlas>(); }

  // Lays UTF-8 text out in `rect`: lines end at '\n' and wrap between words
  // at the rect's width (a word wider than that has a line of its own and
  // overflows), each line centred, the block centred on the rect's middle.
  // `size` is the height of a line's glyphs in the rect's units;
  // `pixelsPerUnit` is how many screen pixels a unit will cover, so that
  // glyphs are rasterised finely enough. No quads for blanks. Empty when
  // the font cannot be read (said once on standard error).
  std::vector<GlyphQuad> Layout(const std::string& utf8, float size, const Rect& rect, float pixelsPerUnit = 1);

  // White, with each glyph's coverage in alpha; nullptr when the font
  // cannot be read.
  Texture2D* Texture();

 private:
  struct Glyph {
    bool placed = false;
    Vector2 offsetMin, offsetMax;  // from the pen on the baseline, in raster pixels, y up
    Vector2 uvMin, uvMax;
  };
  const Glyph& RasterGlyph(char32_t codepoint, int pixelHeight);

  World& world_;
  Texture2D* atlas_ = nullptr;
  std::map<std::pair<char32_t, int>, Glyph> glyphs_;
  // Shelf packing: the current row's bottom, its height and the next x.
  int shelfY_ = 0, shelfHeight_ = 0, shelfX_ = 0;
  bool full_ = false;
};

}  // namespace engine
