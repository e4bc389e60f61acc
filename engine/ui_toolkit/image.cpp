/*
 * Builds the quads that draw a sprite over a rectangle. The setters only store a changed value and
 * mark the graphic dirty; OnPopulateMesh later picks the generator for the draw mode. Simple and
 * Filled take their corners from DrawingDimensions, Sliced and Tiled cut the rectangle along the
 * borders from FittedBorder, and the quads go into the VertexHelper. Rectangles, borders, paddings
 * and texture ranges held in a Vector4 run left, bottom, right, top.
 */
#include "engine/ui_toolkit/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui_toolkit/canvas.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Field("sprite", &Image::sprite_)
      // "type" names the component class in scene data, so the draw mode goes by
      // another key.
      .Field("imageType", &Image::type_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .Field("fillCenter", &Image::fillCenter_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_)
      .State("overrideSprite", &Image::overrideSprite_);
}

void Image::SetSprite(Sprite* sprite) {
  if (sprite_.Get() == sprite) return;
  sprite_ = sprite;
  // The sprite also decides GetMainTexture, so more than the vertices is marked, unlike in the
  // setters for the draw mode and fill.
  SetAllDirty();
}

void Image::SetOverrideSprite(Sprite* sprite) {
  if (overrideSprite_.Get() == sprite) return;
  overrideSprite_ = sprite;
  SetAllDirty();
}

Sprite* Image::GetActiveSprite() const { return overrideSprite_ ? overrideSprite_.Get() : sprite_.Get(); }

void Image::SetType(ImageType type) {
  if (type_ == type) return;
  type_ = type;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
  if (preserveAspect_ == value) return;
  preserveAspect_ = value;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
  if (fillCenter_ == value) return;
  fillCenter_ = value;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  if (fillMethod_ == method) return;
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (fillAmount_ == amount) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
  if (fillOrigin_ == origin) return;
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
  // Sprite lengths are divided by this multiplier, so the floor keeps it above zero.
  value = std::max(0.01f, value);
  if (pixelsPerUnitMultiplier_ == value) return;
  pixelsPerUnitMultiplier_ = value;
  SetVerticesDirty();
}

// A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so with a
// multiplier of 1 a 20-pixel border is drawn 10 units wide.
float Image::GetPixelsPerUnit() const {
  const Sprite* s = GetActiveSprite();
  const Canvas* canvas = GetCanvas();
  return (s ? s->GetPixelsPerUnit() : 100.0f) / (canvas ? canvas->referencePixelsPerUnit : 100.0f);
}

bool Image::HasBorder() const {
  const Sprite* s = GetActiveSprite();
  // The sum of squares is above zero as soon as one side is non-zero.
  return s && glm::dot(s->GetBorder(), s->GetBorder()) > 0;
}

Texture2D* Image::GetMainTexture() const {
  // A sprite without a texture gives white here; the material's texture is consulted only when
  // there is no sprite.
  if (const Sprite* s = GetActiveSprite()) return s->GetTexture() ? s->GetTexture() : &Texture2D::WhiteTexture();
  if (const Material* m = GetMaterialSlot(); m && m->GetMainTexture()) return m->GetMainTexture();
  return &Texture2D::WhiteTexture();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  // The generators dereference the active sprite without a check, so this test has to come first.
  if (!GetActiveSprite()) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  switch (type_) {
    case ImageType::Simple:
      GenerateSimple(vh);
      break;
    case ImageType::Sliced:
      // Without a border there is nothing to slice. The simple quad then also follows
      // preserveAspect, which the sliced path ignores.
      HasBorder() ? GenerateSliced(vh) : GenerateSimple(vh);
      break;
    case ImageType::Tiled:
      GenerateTiled(vh);
      break;
    case ImageType::Filled:
      GenerateFilled(vh);
      break;
  }
}

Vector4 Image::DrawingDimensions(bool preserveAspect) const {
  const Sprite* s = GetActiveSprite();
  const RectTransform& rt = *GetRectTransform();
  Rect r = rt.GetRect();
  const Vector4 padding = s ? s->GetPadding() : Vector4(0);
  const Vector2 size = s ? s->GetRect().size() : Vector2(0);
  const float w = std::round(size.x), h = std::round(size.y);
  // The padding as fractions of the sprite's size: 10 pixels on the left of a 100-pixel sprite
  // puts the left edge at 0.1. A sprite of zero size uses the full rectangle.
  const Vector4 inside = w > 0 && h > 0
                             ? Vector4(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h)
                             : Vector4(0, 0, 1, 1);
  if (preserveAspect && size.x > 0 && size.y > 0 && r.height != 0) {
    const float spriteRatio = size.x / size.y;
    // The side that is too long is shortened, and the pivot's share of the cut moves the origin. A
    // square sprite in a 200 by 100 rectangle becomes 100 wide, and with pivot.x at 0.5 its left
    // edge moves right by 50.
    if (spriteRatio > r.width / r.height) {
      const float old = r.height;
      r.height = r.width / spriteRatio;
      r.y += (old - r.height) * rt.pivot.y;
    } else {
      const float old = r.width;
      r.width = r.height * spriteRatio;
      r.x += (old - r.width) * rt.pivot.x;
    }
  }
  return {r.x + r.width * inside.x, r.y + r.height * inside.y, r.x + r.width * inside.z, r.y + r.height * inside.w};
}

Vector4 Image::FittedBorder(const Rect& r) const {
  Vector4 border = GetActiveSprite()->GetBorder() / GetMultipliedPixelsPerUnit();
  const Vector2 size = r.size();
  for (int axis = 0; axis < 2; ++axis) {
    const float combined = border[axis] + border[axis + 2];
    // Opposite borders that don't fit are scaled together, so they meet without overlapping.
    // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 and 20. The axes are handled
    // apart, so one may shrink while the other keeps its size.
    if (size[axis] < combined && combined != 0) {
      const float ratio = size[axis] / combined;
      border[axis] *= ratio;
      border[axis + 2] *= ratio;
    }
  }
  return border;
}

void Image::GenerateSimple(VertexHelper& vh) const {
  const Vector4 v = DrawingDimensions(preserveAspect_);
  const Vector4 uv = GetActiveSprite()->GetOuterUV();
  vh.AddQuad({v.x, v.y}, {v.z, v.w}, ToColor32(GetColor()), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) const {
  const Sprite& s = *GetActiveSprite();
  const Rect r = GetRectTransform()->GetRect();
  const Vector4 outer = s.GetOuterUV(), inner = s.GetInnerUV();
  const Vector4 padding = s.GetPadding() / GetMultipliedPixelsPerUnit();
  const Vector4 border = FittedBorder(r);
  // Four cut points from the lower left to the upper right: padded edge, inner border, inner
  // border, padded edge. Their x and y values are combined freely below to form the nine cells,
  // and uv uses the same indices.
  const Vector2 pos[4] = {r.min() + Vector2(padding.x, padding.y), r.min() + Vector2(border.x, border.y),
                          r.max() - Vector2(border.z, border.w), r.max() - Vector2(padding.z, padding.w)};
  const Vector2 uv[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
  const Color32 color = ToColor32(GetColor());
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      vh.AddQuad({pos[x].x, pos[y].y}, {pos[x + 1].x, pos[y + 1].y}, color, {uv[x].x, uv[y].y},
                 {uv[x + 1].x, uv[y + 1].y});
    }
}

void Image::GenerateTiled(VertexHelper& vh) const {
  const Sprite& s = *GetActiveSprite();
  const Rect r = GetRectTransform()->GetRect();
  const Vector4 outer = s.GetOuterUV(), inner = s.GetInnerUV();
  const Vector4 border = FittedBorder(r);
  const Vector2 spriteSize = s.GetRect().size() / GetMultipliedPixelsPerUnit();
  const float xMin = r.xMin() + border.x, xMax = r.xMax() - border.z;
  const float yMin = r.yMin() + border.y, yMax = r.yMax() - border.w;
  // The repeated tile is the sprite without its borders, in canvas units.
  float tileW = spriteSize.x - border.x - border.z;
  float tileH = spriteSize.y - border.y - border.w;
  // If the borders leave nothing to repeat, one tile spans the whole middle.
  if (!(tileW > 0)) tileW = xMax - xMin;
  if (!(tileH > 0)) tileH = yMax - yMin;

  auto count = [](float extent, float tile) -> long {
    // Written as negated comparisons so that NaN gives 0 as well. An empty middle therefore
    // produces no tiles.
    if (!(extent > 0) || !(tile > 0)) return 0;
    const double n = std::ceil(static_cast<double>(extent) / tile);
    // Capped before the cast, because converting a double beyond the range of long is undefined.
    return n > 1e9 ? 1000000000L : static_cast<long>(n);
  };
  const bool edgesX = border.x != 0 || border.z != 0, edgesY = border.y != 0 || border.w != 0;
  long nW = count(xMax - xMin, tileW), nH = count(yMax - yMin, tileH);
  // An upper bound: the four corners are counted even when they are not drawn.
  auto quads = [&] { return (fillCenter_ ? nW * nH : 0) + (edgesY ? 2 * nW : 0) + (edgesX ? 2 * nH : 0) + 4; };
  // Larger tiles rather than a mesh over the vertex limit.
  const long maxQuads = (VertexHelper::kMaxVertices - 1) / 4 - vh.currentVertCount() / 4;
  while (quads() > maxQuads) {
    // The middle's tile count falls with the square of the growth, hence the root: four times too
    // many quads doubles the tile size. The minimum of 1.01 makes the tiles grow on each pass,
    // even where rounding up in count keeps the number the same.
    const float grow = std::max(1.01f, std::sqrt(static_cast<float>(quads()) / static_cast<float>(maxQuads)));
    tileW *= grow;
    tileH *= grow;
    nW = count(xMax - xMin, tileW);
    nH = count(yMax - yMin, tileH);
  }

  const Color32 color = ToColor32(GetColor());
  // Column i (or row j): its span and the texture coordinate where it ends,
  // the last one cut at the far edge.
  auto span = [](long i, float start, float end, float tile, float uvFrom, float uvTo, float& a, float& b,
                 float& uvEnd) {
    a = start + static_cast<float>(i) * tile;
    b = std::min(a + tile, end);
    // Cuts the texture in the same proportion as the tile. A middle of 250 with tiles of 100 has
    // three columns; the last runs from 200 to 250 and ends halfway through the texture range.
    uvEnd = uvFrom + (uvTo - uvFrom) * (b - a) / tile;
  };
  float x1, x2, u2, y1, y2, v2;
  if (fillCenter_)
    for (long j = 0; j < nH; ++j) {
      span(j, yMin, yMax, tileH, inner.y, inner.w, y1, y2, v2);
      for (long i = 0; i < nW; ++i) {
        span(i, xMin, xMax, tileW, inner.x, inner.z, x1, x2, u2);
        vh.AddQuad({x1, y1}, {x2, y2}, color, {inner.x, inner.y}, {u2, v2});
      }
    }
  // The left and right strips repeat along y only; across x they stretch one border's texture over
  // the border's width.
  if (edgesX)
    for (long j = 0; j < nH; ++j) {
      span(j, yMin, yMax, tileH, inner.y, inner.w, y1, y2, v2);
      vh.AddQuad({r.xMin(), y1}, {xMin, y2}, color, {outer.x, inner.y}, {inner.x, v2});
      vh.AddQuad({xMax, y1}, {r.xMax(), y2}, color, {inner.z, inner.y}, {outer.z, v2});
    }
  if (edgesY)
    for (long i = 0; i < nW; ++i) {
      span(i, xMin, xMax, tileW, inner.x, inner.z, x1, x2, u2);
      vh.AddQuad({x1, r.yMin()}, {x2, yMin}, color, {inner.x, outer.y}, {u2, inner.y});
      vh.AddQuad({x1, yMax}, {x2, r.yMax()}, color, {inner.x, inner.w}, {u2, outer.w});
    }
  // A corner has area only where a horizontal and a vertical border meet.
  if (edgesX && edgesY) {
    vh.AddQuad(r.min(), {xMin, yMin}, color, {outer.x, outer.y}, {inner.x, inner.y});
    vh.AddQuad({xMax, r.yMin()}, {r.xMax(), yMin}, color, {inner.z, outer.y}, {outer.z, inner.y});
    vh.AddQuad({r.xMin(), yMax}, {xMin, r.yMax()}, color, {outer.x, inner.w}, {inner.x, outer.w});
    vh.AddQuad({xMax, yMax}, r.max(), color, {inner.z, inner.w}, {outer.z, outer.w});
  }
}

void Image::GenerateFilled(VertexHelper& vh) const {
  // Close to zero no quad is added at all, rather than a sliver.
  if (fillAmount_ < 0.001f) return;
  Vector4 v = DrawingDimensions(preserveAspect_);
  Vector4 uv = GetActiveSprite()->GetOuterUV();
  // Axis 0 is x (v.x..v.z), axis 1 is y (v.y..v.w).
  const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
  // Position and texture are cut by the same fraction, so the sprite is revealed rather than
  // squeezed. On a span from 0 to 200, an amount of 0.25 with origin 1 keeps 150 to 200 and the
  // last quarter of the texture.
  const float pos = (v[axis + 2] - v[axis]) * fillAmount_, tex = (uv[axis + 2] - uv[axis]) * fillAmount_;
  if (fillOrigin_ == 1) {
    v[axis] = v[axis + 2] - pos;
    uv[axis] = uv[axis + 2] - tex;
  } else {
    // Origins other than 1 take this branch and fill from the left or bottom.
    v[axis + 2] = v[axis] + pos;
    uv[axis + 2] = uv[axis] + tex;
  }
  vh.AddQuad({v.x, v.y}, {v.z, v.w}, ToColor32(GetColor()), {uv.x, uv.y}, {uv.z, uv.w});
}

}  // namespace engine
