/*
 * Turns a string into textured quads. Layout decodes the UTF-8, breaks it into lines, measures
 * them in font units and asks RasterGlyph where each codepoint sits in the atlas. RasterGlyph
 * draws a glyph when it is first wanted at a given pixel height and keeps its place in glyphs_ for
 * later layouts. The font data is shared by the program, while the atlas and its packing state
 * belong to one FontAtlas. RasterGlyph needs a readable font and an atlas, which Layout checks
 * first.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

// Private to this file, like stb_image in texture.cpp.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {

// Glyphs are rasterised at the smallest of these line heights that is at
// least the size wanted on screen, and scaled down from it.
constexpr int kRasterHeights[] = {16, 24, 32, 48, 64, 96};
// Room around each glyph, so that filtering never reaches a neighbour.
constexpr int kPadding = 2;

// The font file, read once per program.
struct FontFile {
  // stbtt_fontinfo keeps a pointer into these bytes, so they must stay unchanged for as long as
  // info is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
  // In font units, with descent normally negative, so ascent - descent is the full glyph height.
  int ascent = 0, descent = 0, lineGap = 0;
};

const FontFile& TheFont() {
  // A failed read is kept too: it is neither retried nor reported again.
  static const std::unique_ptr<FontFile> font = [] {
    auto f = std::make_unique<FontFile>();
    std::ifstream in(FontAtlas::kFontFile, std::ios::binary);
    f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The empty check must come first, because stb_truetype reads the header without knowing the
    // buffer's length.
    f->ok =
        !f->data.empty() && stbtt_InitFont(&f->info, f->data.data(), stbtt_GetFontOffsetForIndex(f->data.data(), 0));
    if (f->ok)
      stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    else
      std::fprintf(stderr, "protoplay: cannot read the font %s; texts are not drawn\n", FontAtlas::kFontFile);
    return f;
  }();
  return *font;
}

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    // A sequence cut off by the end of the string is broken, and k never indexes past it.
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      valid = (d >> 6) == 2;
      // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    // A broken sequence shows as the replacement character, one byte at a time.
    out.push_back(valid ? cp : 0xFFFD);
    i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

}  // namespace

Texture2D* FontAtlas::Texture() {
  if (!TheFont().ok) return nullptr;
  if (!atlas_) {
    // The world owns the texture and atlas_ only points to it. Alpha starts at 0, so the padding
    // stays transparent.
    atlas_ = &world_.AddAsset(std::make_unique<Texture2D>(kAtlasSize, kAtlasSize, Color32{255, 255, 255, 0}));
    atlas_->SetName("Font Atlas");
  }
  return atlas_;
}

const FontAtlas::Glyph& FontAtlas::RasterGlyph(char32_t codepoint, int pixelHeight) {
  // Creates an unplaced entry on first use. A std::map never moves its entries, so the returned
  // reference survives later insertions.
  Glyph& g = glyphs_[{codepoint, pixelHeight}];
  if (g.placed || full_) return g;
  const FontFile& font = TheFont();
  const float scale = stbtt_ScaleForPixelHeight(&font.info, static_cast<float>(pixelHeight));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&font.info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return g;  // a blank
  // A glyph that would cross the right edge opens a new shelf above the tallest glyph of the
  // current one. A width of 30 takes 34 with padding, so it fits up to shelfX_ = 990.
  if (shelfX_ + w + 2 * kPadding > kAtlasSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = shelfHeight_ = 0;
  }
  // full_ is never reset: glyphs already placed go on being drawn, but no new one is added,
  // however small.
  if (shelfY_ + h + 2 * kPadding > kAtlasSize) {
    full_ = true;
    std::fprintf(stderr, "protoplay: the font atlas is full; further glyphs are not drawn\n");
    return g;
  }
  const int ax = shelfX_ + kPadding, ay = shelfY_ + kPadding;
  shelfX_ += w + 2 * kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);

  std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  stbtt_MakeCodepointBitmap(&font.info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
  Texture2D& atlas = *Texture();
  auto& pixels = atlas.Pixels();
  // The bitmap's rows run down from the glyph's top; the atlas's rows run up.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      pixels[(static_cast<std::size_t>(ay + h - 1 - r) * kAtlasSize + static_cast<std::size_t>(ax + c)) * 4 + 3] =
          bitmap[static_cast<std::size_t>(r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)];
  atlas.Apply();
  g.placed = true;
  // The stb box has y down, so its edges are negated and swapped: y0 = -12, y1 = 3 becomes -3 to
  // 12.
  g.offsetMin = {static_cast<float>(x0), static_cast<float>(-y1)};
  g.offsetMax = {static_cast<float>(x1), static_cast<float>(-y0)};
  g.uvMin = Vector2(static_cast<float>(ax), static_cast<float>(ay)) / static_cast<float>(kAtlasSize);
  g.uvMax = Vector2(static_cast<float>(ax + w), static_cast<float>(ay + h)) / static_cast<float>(kAtlasSize);
  return g;
}

std::vector<GlyphQuad> FontAtlas::Layout(const std::string& utf8, float size, const Rect& rect, float pixelsPerUnit) {
  std::vector<GlyphQuad> quads;
  const FontFile& font = TheFont();
  if (!font.ok || size <= 0 || utf8.empty() || !Texture()) return quads;
  const float scale = size / static_cast<float>(font.ascent - font.descent);  // units per font unit
  const float wanted = size * std::max(pixelsPerUnit, 0.0f);
  // Stays at the largest height when none reaches the wanted size, and the glyphs are then scaled
  // up.
  int raster = kRasterHeights[std::size(kRasterHeights) - 1];
  for (int h : kRasterHeights)
    if (static_cast<float>(h) >= wanted) {
      raster = h;
      break;
    }
  // For size 20 at 1.5 pixels per unit, wanted is 30, raster is 32 and one raster pixel covers
  // 0.625 units.
  const float unitsPerPixel = size / static_cast<float>(raster);

  // Measured in font units rather than raster pixels, so line breaks do not depend on
  // pixelsPerUnit. A next of 0 means no kerning.
  auto advance = [&](char32_t cp, char32_t next) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font.info, static_cast<int>(cp), &adv, &lsb);
    if (next) adv += stbtt_GetCodepointKernAdvance(&font.info, static_cast<int>(cp), static_cast<int>(next));
    return static_cast<float>(adv) * scale;
  };
  auto width = [&](const std::vector<char32_t>& run) {
    float w = 0;
    for (std::size_t i = 0; i < run.size(); ++i) w += advance(run[i], i + 1 < run.size() ? run[i + 1] : 0);
    return w;
  };

  // Lines of codepoints: hard breaks, then greedy wrapping between words.
  std::vector<std::vector<char32_t>> lines;
  std::vector<char32_t> paragraph;
  auto wrap = [&] {
    std::vector<char32_t> line;
    std::size_t i = 0;
    // The <= lets an empty paragraph run once and still yield a line, so blank lines keep their
    // height.
    while (i <= paragraph.size()) {
      std::size_t end = i;
      while (end < paragraph.size() && paragraph[end] != U' ') ++end;
      std::vector<char32_t> candidate = line;
      if (!candidate.empty()) candidate.push_back(U' ');
      candidate.insert(candidate.end(), paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                       paragraph.begin() + static_cast<std::ptrdiff_t>(end));
      // An empty line accepts any word, so one wider than the rect cannot loop or leave an empty
      // line before it.
      if (!line.empty() && width(candidate) > rect.width) {
        lines.push_back(line);
        line.assign(paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                    paragraph.begin() + static_cast<std::ptrdiff_t>(end));
      } else {
        line = std::move(candidate);
      }
      i = end + 1;
    }
    lines.push_back(line);
    paragraph.clear();
  };
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (cp == U'\n')
      wrap();
    else if (cp != U'\r')
      paragraph.push_back(cp == U'\t' ? U' ' : cp);
  }
  // Flushes the text after the last '\n', so lines always holds at least one entry.
  wrap();

  const float lineHeight = static_cast<float>(font.ascent - font.descent + font.lineGap) * scale;
  // The line gap counts only between lines: three lines of size 20 with lineHeight 24 make 2 * 24
  // + 20 = 68.
  const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + size;
  float baseline = rect.center().y + blockHeight / 2 - static_cast<float>(font.ascent) * scale;
  for (const auto& line : lines) {
    float pen = rect.center().x - width(line) / 2;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Glyph& g = RasterGlyph(line[i], raster);
      if (g.placed)
        quads.push_back({{pen + g.offsetMin.x * unitsPerPixel, baseline + g.offsetMin.y * unitsPerPixel},
                         {pen + g.offsetMax.x * unitsPerPixel, baseline + g.offsetMax.y * unitsPerPixel},
                         g.uvMin,
                         g.uvMax});
      // Blanks and unplaced glyphs move the pen too, which keeps the line as wide as it was
      // measured.
      pen += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
    }
    baseline -= lineHeight;
  }
  return quads;
}

}  // namespace engine
