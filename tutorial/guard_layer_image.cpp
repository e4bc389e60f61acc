/*
 * Builds the overlay mesh and decides which pointer positions belong to it. A rebuild enters at
 * OnPopulateMesh, which finds the target's image, lets CutHole compute the scale factors and hole
 * edges, emits four strips around the hole and then, for an image, a fill chosen by the image
 * type. The edges are kept in members, so IsRaycastLocationValid tests against the hole of the
 * last rebuild. CutHole must run before anything that uses scaleX, scaleY or the edges, and the
 * strips must come before the fill because their triangles start at vertex 0.
 */
#include "tutorial/guard_layer_image.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/rect_transform_utility.h"

using namespace engine;

namespace QuenbarUtil {

namespace {

const char* const kShaderName = "UI/TutorialLayerImage";
const char* const kColorProperty = "_Color";
// The overlay's own colour is not stored in the vertices but goes to the material in
// UpdateMaterial. Strips and fills are both white and differ in alpha alone.
constexpr Color32 kStripColor{255, 255, 255, 0};
constexpr Color32 kFillColor{255, 255, 255, 255};

// A sprite's paddings and borders in overlay units (sprite pixels over the
// pixels per unit, times the scale factors), fitted to the target rect the
// way a sliced image fits its border: when the scaled borders of an axis sum
// to more than the unscaled rect, Rectangle sprites shrink their paddings
// and Tight sprites their borders.
struct Insets {
  float pL, pR, pB, pT;
  float bL, bR, bB, bT;
};

// Vectors hold left, bottom, right, top in x, y, z, w. For example, borders of 20 and 20 on an
// extent of 30 give the factor 30 / 40 = 0.75: a Rectangle sprite's padding of 4 becomes 3 and its
// borders stay 20, while a Tight sprite's borders become 15 and its padding stays 4.
Insets FittedInsets(const Sprite& s, float ppu, const Rect& r, float scaleX, float scaleY) {
  const Vector4 p = s.GetPadding(), b = s.GetBorder();
  Insets in{p.x / ppu * scaleX,   p.z / ppu * scaleX,   p.y / ppu * scaleY, p.w / ppu * scaleY,
            scaleX * (b.x / ppu), scaleX * (b.z / ppu), b.y / ppu * scaleY, b.w / ppu * scaleY};
  const bool rectangle = s.GetPackingMode() == SpritePackingMode::Rectangle;
  auto fit = [rectangle](float extent, float& p0, float& p1, float& b0, float& b1) {
    const float sum = b0 + b1;
    // The negated comparison also leaves the lengths alone when one of them is not a number, and
    // the second test avoids dividing by zero.
    if (!(extent < sum) || sum == 0) return;
    const float f = extent / sum;
    if (rectangle) {
      p0 *= f;
      p1 *= f;
    } else {
      b0 *= f;
      b1 *= f;
    }
  };
  fit(r.width, in.pL, in.pR, in.bL, in.bR);
  fit(r.height, in.pB, in.pT, in.bB, in.bT);
  return in;
}

// A fill needs texture coordinates, and the sliced and tiled ones finite
// sprite lengths in canvas units.
bool HasUsableTexture(const Sprite& s) { return s.GetTexture() && s.TextureWidth() > 0 && s.TextureHeight() > 0; }
bool IsUsablePixelsPerUnit(float ppu) { return ppu != 0 && std::isfinite(ppu); }

// The ceiling as a 32-bit count: not a number and infinities give no
// tiles, finite values beyond the range the nearest 32-bit value.
int CeilToCount(float q) {
  if (!std::isfinite(q)) return 0;
  const float c = std::ceil(q);
  // The largest int has no exact float, so the bound is 2 to the 31st. Converting a float outside
  // the int range is undefined, hence the clamps before the cast.
  if (c >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (c <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(c);
}

// Counts four corners, two edge quads per column, two per row and one per inner tile: 3 x 2 gives
// 4 + 6 + 4 + 6 = 20. Counts below one add nothing, as the drawing loops then do not run. The
// product of two large ints needs 64 bits.
std::int64_t QuadCount(int nW, int nH) {
  const std::int64_t w = nW < 1 ? 0 : nW, h = nH < 1 ? 0 : nH;
  return 4 + 2 * w + 2 * h + w * h;
}

}  // namespace

// targetImage and targetSprite are not listed, since a mesh rebuild finds them again from
// targetObject.
void GuardLayerImage::Reflect(TypeBuilder<GuardLayerImage>& t) {
  t.Base<Image>()
      .Field("targetObject", &GuardLayerImage::targetObject)
      .Field("_margin", &GuardLayerImage::_margin)
      .Field("onClickAction", &GuardLayerImage::onClickAction)
      .State("centerL", &GuardLayerImage::centerL)
      .State("centerR", &GuardLayerImage::centerR)
      .State("centerT", &GuardLayerImage::centerT)
      .State("centerB", &GuardLayerImage::centerB)
      .State("scaleX", &GuardLayerImage::scaleX)
      .State("scaleY", &GuardLayerImage::scaleY)
      .State("initialized", &GuardLayerImage::initialized);
}

void GuardLayerImage::margin(const Vector2& value) {
  const Vector2 d = value - _margin;
  // Compares squared lengths: a change of (3e-6, 4e-6) gives 2.5e-11 and is dropped. The stored
  // margin then stays as it was, so a run of tiny steps takes effect once their sum is large
  // enough.
  if (d.x * d.x + d.y * d.y < 9.9999994e-11f) return;
  _margin = value;
  SetAllDirty();
}

void GuardLayerImage::SetTargetObject(GameObject* target) {
  targetObject = target;
  SetAllDirty();
}

void GuardLayerImage::Awake() {
  Image::Awake();
  initialized = false;
}

void GuardLayerImage::Start() {
  Image::Start();
  ResizeRectTransform();
}

// The first call lays the overlay out and marks everything dirty without recording the target's
// rect. A later call compares rects by identity, so it reacts to a different target and not to the
// same one moving. A target without a rect transform equals the initial null and causes no
// rebuild.
void GuardLayerImage::Update() {
  if (!initialized) {
    ResizeRectTransform();
    SetAllDirty();
    initialized = true;
    return;
  }
  if (!targetObject) return;
  RectTransform* rect = targetObject->GetRectTransform();
  if (rect == lastRectTransform.Get()) return;
  ResizeRectTransform();
  SetVerticesDirty();
  lastRectTransform = rect;
}

// With the anchors in the parent's corners, a zero sizeDelta means the parent's full size. The
// zero pivot makes local coordinates run from 0 to the width and height, which EmitStrips relies
// on.
void GuardLayerImage::ResizeRectTransform() {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  rt->pivot = {0, 0};
}

Vector3 GuardLayerImage::CanvasWorldScale() const {
  const Canvas* canvas = GetCanvas();
  return canvas ? canvas->GetTransform().GetLossyScale() : Vector3(1);
}

// Dividing by the canvas scale brings the point into the units of the hole edges. At scale 2 the
// screen point (300, 200) becomes (150, 100), which a hole from 100 to 200 across and 80 to 120 up
// contains, so the result is false. The camera is not needed.
bool GuardLayerImage::IsRaycastLocationValid(const Vector2& screenPoint, Camera*) {
  const Vector3 s = CanvasWorldScale();
  const float x = screenPoint.x / s.x, y = screenPoint.y / s.y;
  return !(centerL <= x && x <= centerR && centerB <= y && y <= centerT);
}

void GuardLayerImage::OnPointerClick(PointerEventData&) { onClickAction.Invoke(); }

// The material is created once and kept in the slot, and later calls just refresh its colour. If
// the shader is missing, the renderer is left untouched. The texture comes from the image found by
// the last OnPopulateMesh, and without an image the renderer's texture is not changed.
void GuardLayerImage::UpdateMaterial() {
  Material* material = GetMaterialSlot();
  if (!material) {
    Shader* shader = Shader::Find(kShaderName);
    if (!shader) {
      Debug::LogError("シェーダーが見つかりません");
      return;
    }
    material = &Material::Create(shader);
    SetMaterial(material);
  }
  material->SetColor(kColorProperty, GetColor());
  CanvasRenderer& renderer = GetCanvasRenderer();
  renderer.SetMaterialCount(1);
  renderer.SetMaterial(material, 0);
  if (targetImage) renderer.SetTexture(targetImage->GetMainTexture());
}

void GuardLayerImage::OnPopulateMesh(VertexHelper& vh) {
  // CutHole dereferences the canvas, so without one the mesh is left as it is. With a canvas but
  // no target it is cleared.
  if (!GetCanvas()) return;
  vh.Clear();
  if (!targetObject) return;
  targetImage = targetObject->GetComponent<Image>();
  if (targetImage)
    OnPopulateMeshImage(vh);
  else
    OnPopulateMeshRect(vh);
}

// Example: with a canvas scale of 2, a target of 100 x 50 at screen point (400, 300) with its
// pivot in the middle and world scale 2 gets scale factors of 1 and a centre of (200, 150). The
// hole spans 150 to 250 across and 125 to 175 up, and a margin of 10 widens it to 140 to 260 and
// 115 to 185.
void GuardLayerImage::CutHole(const RectTransform& target, std::optional<float> aspect) {
  const Canvas& root = GetCanvas()->RootCanvasConst();
  const Vector3 position = target.GetPosition();
  const Vector2 p = root.renderMode == RenderMode::ScreenSpaceOverlay
                        ? Vector2(position.x, position.y)
                        : RectTransformUtility::WorldToScreenPoint(root.worldCamera.Get(), position);
  const Vector3 canvasScale = CanvasWorldScale(), targetScale = target.GetLossyScale();
  scaleX = targetScale.x / canvasScale.x;
  scaleY = targetScale.y / canvasScale.y;
  const float px = p.x / canvasScale.x, py = p.y / canvasScale.y;
  const Rect r = target.GetRect();
  float w = r.width * scaleX, h = r.height * scaleY;
  // A sprite without proportions (0 / 0) leaves the hole as it is.
  if (aspect && !std::isnan(*aspect)) {
    // The sprite is fitted inside the rect: in a 100 x 100 rect an aspect of 2 keeps the width and
    // halves the height, and an aspect of 0.5 does the reverse.
    if (*aspect > r.width / r.height)
      h = w / *aspect;
    else
      w = h * *aspect;
  }
  const Vector2 pivot = target.pivot;
  centerL = px - w * pivot.x - _margin.x;
  centerR = px + w * (1 - pivot.x) + _margin.x;
  centerT = py + h * (1 - pivot.y) + _margin.y;
  centerB = py - h * pivot.y - _margin.y;
}

// The side strips take the full height and the other two only the width between them, so they do
// not overlap for edges in order. Triangles are numbered from 0, so the vertex helper must be
// empty on entry.
void GuardLayerImage::EmitStrips(VertexHelper& vh, float xL, float xR, float yB, float yT) const {
  const Rect own = GetRectTransform() ? GetRectTransform()->GetRect() : Rect{};
  const float W = own.width, H = own.height;
  vh.AddQuadVertices(0, xL, 0, H, 0, 0, 0, 0, kStripColor);
  vh.AddQuadVertices(xR, W, 0, H, 0, 0, 0, 0, kStripColor);
  vh.AddQuadVertices(xL, xR, yT, H, 0, 0, 0, 0, kStripColor);
  vh.AddQuadVertices(xL, xR, 0, yB, 0, 0, 0, 0, kStripColor);
  vh.AddQuadTriangles(0, 4);
}

void GuardLayerImage::OnPopulateMeshImage(VertexHelper& vh) {
  if (!targetImage) return;
  targetSprite = targetImage->GetActiveSprite();
  if (!targetSprite) return;
  const Sprite& sprite = *targetSprite;
  // An image is laid out in a rect; one placed without is left empty.
  const RectTransform* rt = targetImage->GetRectTransform();
  if (!rt) return;
  const Rect r = rt->GetRect();
  const ImageType type = targetImage->GetType();
  std::optional<float> aspect;
  if (type == ImageType::Simple && targetImage->GetPreserveAspect())
    aspect = sprite.GetRect().width / sprite.GetRect().height;
  CutHole(*rt, aspect);

  const float ppu = targetImage->GetMultipliedPixelsPerUnit();
  const bool lengthsUsable = IsUsablePixelsPerUnit(ppu);
  float pL = 0, pR = 0, pB = 0, pT = 0;
  // A sliced fill starts inside its paddings, so the strips are moved inwards by the same amounts
  // to meet it.
  if (type == ImageType::Sliced && lengthsUsable) {
    const Insets in = FittedInsets(sprite, ppu, r, scaleX, scaleY);
    pL = in.pL, pR = in.pR, pB = in.pB, pT = in.pT;
  }
  EmitStrips(vh, centerL + pL, centerR - pR, centerB + pB, centerT - pT);

  // Without texture coordinates, or without finite sprite lengths, the hole
  // stays open rather than drawing garbage.
  if (!HasUsableTexture(sprite)) return;
  switch (type) {
    case ImageType::Simple:
    case ImageType::Filled:
      GenerateSimpleSpriteArea(vh);
      break;
    case ImageType::Sliced:
      if (!targetImage->HasBorder())
        GenerateSimpleSpriteArea(vh);
      else if (lengthsUsable)
        GenerateSlicedSpriteArea(vh);
      break;
    case ImageType::Tiled:
      if (lengthsUsable) GenerateTiledSpriteArea(vh);
      break;
    default:
      break;
  }
}

void GuardLayerImage::OnPopulateMeshRect(VertexHelper& vh) {
  const RectTransform* rt = targetObject->GetRectTransform();
  if (!rt) return;
  CutHole(*rt, std::nullopt);
  EmitStrips(vh, centerL, centerR, centerB, centerT);
}

void GuardLayerImage::GenerateSimpleSpriteArea(VertexHelper& vh) {
  const Rect r = targetSprite->GetRect();
  const float tw = static_cast<float>(targetSprite->TextureWidth());
  const float th = static_cast<float>(targetSprite->TextureHeight());
  const float u0 = r.x / tw, u1 = (r.x + r.width) / tw, v0 = r.y / th, v1 = (r.y + r.height) / th;
  // Read before the vertices are added, as the triangles must start at the fill's own first
  // vertex.
  const int first = vh.currentVertCount();
  vh.AddQuadVertices(centerL, centerR, centerB, centerT, u0, u1, v0, v1, kFillColor);
  vh.AddQuadTriangles(first, 1);
}

void GuardLayerImage::GenerateSlicedSpriteArea(VertexHelper& vh) {
  const Sprite& s = *targetImage->GetActiveSprite();
  const Vector4 O = s.GetOuterUV(), I = s.GetInnerUV();
  const Rect R = targetImage->GetRectTransform()->GetRect();
  const Insets in = FittedInsets(s, targetImage->GetMultipliedPixelsPerUnit(), R, scaleX, scaleY);

  // Borders are measured from the hole edge and include the padding. With centerL 100, a padding
  // of 4 and a border of 20, the left column runs from 104 to 120.
  const float x0 = centerL + in.pL;
  const float x1 = x0 + (in.bL - in.pL);
  const float x3 = centerR - in.pR;
  const float x2 = x3 - (in.bR - in.pR);
  const float y0 = centerB + in.pB;
  const float y1 = y0 + (in.bB - in.pB);
  const float y3 = centerT - in.pT;
  const float y2 = y3 - (in.bT - in.pT);
  const float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
  const float us[4] = {O.x, I.x, I.z, O.z}, vs[4] = {O.y, I.y, I.w, O.w};

  const int first = vh.currentVertCount();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      vh.AddQuadVertices(xs[c], xs[c + 1], ys[r], ys[r + 1], us[c], us[c + 1], vs[r], vs[r + 1], kFillColor);
  vh.AddQuadTriangles(first, 9);
}

void GuardLayerImage::GenerateTiledSpriteArea(VertexHelper& vh) {
  const Sprite& s = *targetImage->GetActiveSprite();
  const Vector4 O = s.GetOuterUV(), I = s.GetInnerUV(), B = s.GetBorder();
  const Vector2 S = s.GetRect().size();
  const float ppu = targetImage->GetMultipliedPixelsPerUnit();
  const Rect R = targetImage->GetRectTransform()->GetRect();
  const Vector2 m = _margin;
  const Insets in = FittedInsets(s, ppu, R, scaleX, scaleY);

  const float X0 = centerL + in.pL, Y0 = centerB + in.pB;
  const float X1 = centerR - in.pR, Y1 = centerT - in.pT;

  // The tiled area and the tiles are in the target's own units from the
  // start point; the margin widens both, the scale factors neither.
  const float xMin = B.x / ppu, yMin = B.y / ppu;
  const float xMax = R.width - B.z / ppu + 2 * m.x;
  const float yMax = R.height - B.w / ppu + 2 * m.y;
  // A 64 wide sprite with borders of 16, no margin and one pixel per unit gives a tile of 32. On a
  // 200 wide target the area runs from 16 to 184, and 168 / 32 = 5.25 makes 6 columns. If the
  // borders leave no middle, a single tile spans the area.
  const float tileW0 = (S.x + 2 * m.x - B.x - B.z) / ppu;
  const float tileH0 = (S.y + 2 * m.y - B.y - B.w) / ppu;
  float tileW = tileW0 > 0 ? tileW0 : xMax - xMin;
  float tileH = tileH0 > 0 ? tileH0 : yMax - yMin;
  int nW = CeilToCount((xMax - xMin) / tileW);
  int nH = CeilToCount((yMax - yMin) / tileH);

  if (QuadCount(nW, nH) > kMaxFillQuads) {
    // Larger tiles, in the same proportions, until the grid fits: the
    // smallest enlargement found by doubling and then halving the interval.
    auto countsFor = [&](double f, int& w, int& h) {
      w = CeilToCount((xMax - xMin) / static_cast<float>(tileW * f));
      h = CeilToCount((yMax - yMin) / static_cast<float>(tileH * f));
      return QuadCount(w, h) <= kMaxFillQuads;
    };
    // Throughout the search lo is a factor that gives too many quads and hi, after the doubling,
    // one that fits.
    double lo = 1, hi = 2;
    int w = 0, h = 0;
    while (!countsFor(hi, w, h)) lo = hi, hi *= 2;
    for (int i = 0; i < 64; ++i) {
      const double mid = (lo + hi) / 2;
      (countsFor(mid, w, h) ? hi : lo) = mid;
    }
    // The last probe may have been a factor that did not fit, so the counts are taken again for
    // hi.
    countsFor(hi, w, h);
    Debug::LogWarning("GuardLayerImage: " + std::to_string(nW < 1 ? 0 : nW) + " x " + std::to_string(nH < 1 ? 0 : nH) +
                      " tiles would pass the mesh limit of " + std::to_string(VertexHelper::kMaxVertices) +
                      " vertices; drawing " + std::to_string(w < 1 ? 0 : w) + " x " + std::to_string(h < 1 ? 0 : h) +
                      " larger tiles");
    tileW = static_cast<float>(tileW * hi);
    tileH = static_cast<float>(tileH * hi);
    nW = w;
    nH = h;
  }

  const int first = vh.currentVertCount();
  const std::int64_t quads = QuadCount(nW, nH);
  vh.Reserve(static_cast<std::size_t>(4 * quads), static_cast<std::size_t>(2 * quads));
  auto quad = [&](float xa, float xb, float ya, float yb, float ua, float ub, float va, float vb) {
    vh.AddQuadVertices(xa, xb, ya, yb, ua, ub, va, vb, kFillColor);
  };
  // Corners, sized by the fitted borders less the paddings.
  quad(X0, X0 + (in.bL - in.pL), Y0, Y0 + (in.bB - in.pB), O.x, I.x, O.y, I.y);
  quad(X0, X0 + (in.bL - in.pL), Y1 - (in.bT - in.pT), Y1, O.x, I.x, I.w, O.w);
  quad(X1 - (in.bR - in.pR), X1, Y0, Y0 + (in.bB - in.pB), I.z, O.z, O.y, I.y);
  quad(X1 - (in.bR - in.pR), X1, Y1 - (in.bT - in.pT), Y1, I.z, O.z, I.w, O.w);

  // Each column's and row's edges come from its index, and only a tile
  // that passes the far edge of the tiled area is cut there, which sets the
  // texture coordinate `cut` for the rest of its pass or row.
  float uC, vC;
  // In the 200 wide example the sixth tile would run from 176 to 208 and is cut at 184, so it
  // shows 8 / 32, a quarter, of the texture span. `cut` is written just on such a tile, so each
  // pass must set it to the full end first.
  auto span = [](int index, float start, float tile, float end, float t0, float t1, float& a, float& b, float& cut) {
    a = start + static_cast<float>(index) * tile;
    b = start + static_cast<float>(index + 1) * tile;
    if (b > end) {
      cut = t0 + (t1 - t0) * (end - a) / (b - a);
      b = end;
    }
  };
  auto column = [&](int i, float& tx1, float& tx2) { span(i, xMin, tileW, xMax, I.x, I.z, tx1, tx2, uC); };
  auto row = [&](int j, float& ty1, float& ty2) { span(j, yMin, tileH, yMax, I.y, I.w, ty1, ty2, vC); };
  float tx1, tx2, ty1, ty2;
  uC = I.z;
  for (int i = 0; i < nW; ++i) {
    column(i, tx1, tx2);
    quad(X0 + tx1, X0 + tx2, Y0, Y0 + yMin, I.x, uC, O.y, I.y);
    quad(X0 + tx1, X0 + tx2, Y1 - (in.bT - in.pT), Y1, I.x, uC, I.w, O.w);
  }
  vC = I.w;
  for (int j = 0; j < nH; ++j) {
    row(j, ty1, ty2);
    quad(X0, X0 + xMin, Y0 + ty1, Y0 + ty2, O.x, I.x, I.y, vC);
    quad(X0 + xMax, X0 + xMax + B.z / ppu, Y0 + ty1, Y0 + ty2, I.z, O.z, I.y, vC);
  }
  vC = I.w;
  for (int j = 0; j < nH; ++j) {
    // The previous row may have ended on a cut tile, and without this reset its shortened
    // coordinate would apply to the whole next row.
    uC = I.z;
    row(j, ty1, ty2);
    for (int i = 0; i < nW; ++i) {
      column(i, tx1, tx2);
      quad(X0 + tx1, X0 + tx2, Y0 + ty1, Y0 + ty2, I.x, uC, I.y, vC);
    }
  }
  // The quads emitted above must match QuadCount exactly, or the triangles would name vertices
  // that do not exist or leave some quads undrawn.
  vh.AddQuadTriangles(first, quads);
}

}  // namespace QuenbarUtil
