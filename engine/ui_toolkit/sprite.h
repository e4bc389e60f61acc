#pragma once
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/enum_traits.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace engine {

class World;

// How a sprite was packed: Tight sprites hug their pixels, Rectangle sprites
// keep their whole rectangle.
enum class SpritePackingMode { Tight, Rectangle };

template <>
struct EnumTraits<SpritePackingMode> {
  static const std::vector<std::pair<SpritePackingMode, const char*>>& Values() {
    static const std::vector<std::pair<SpritePackingMode, const char*>> v{{SpritePackingMode::Tight, "Tight"},
                                                                          {SpritePackingMode::Rectangle, "Rectangle"}};
    return v;
  }
};

// A rectangle of a texture drawn by UI images. Four-value quantities are
// (left, bottom, right, top). Lengths are in texture pixels, texture
// coordinates 0..1 from the texture's bottom-left corner.
//
// Loaded as {"asset": "ui/button.png"}: the whole texture, pixels per unit
// 100, no border or padding, Rectangle packing. Loaded as
// {"asset": "ui/button.json"}, from a file next to the image:
//
//   { "texture": "ui/button.png",      the image, a path under assets/; or, without one,
//     "textureSize": [256, 256],       a plain white texture of that size
//     "rect": [x, y, width, height],   default: the whole texture
//     "border": [l, b, r, t],          the nine-slice border; default 0
//     "padding": [l, b, r, t],         transparent space inside rect; default 0
//     "pixelsPerUnit": 100,
//     "packingMode": "Rectangle" }     or "Tight"
class Sprite : public Asset {
 public:
  Sprite() = default;
  Sprite(Texture2D* texture, const Rect& rect, const Vector4& border = Vector4(0), const Vector4& padding = Vector4(0),
         float pixelsPerUnit = 100, SpritePackingMode packingMode = SpritePackingMode::Rectangle);
  // A sprite made in code and owned by the current world.
  static Sprite& Create(Texture2D* texture, const Rect& rect, const Vector4& border = Vector4(0),
                        const Vector4& padding = Vector4(0), float pixelsPerUnit = 100,
                        SpritePackingMode packingMode = SpritePackingMode::Rectangle);

  Texture2D* GetTexture() const { return texture_.Get(); }
  // The texture's width and height; 0 without a texture.
  int TextureWidth() const { return texture_ ? texture_->Width() : 0; }
  int TextureHeight() const { return texture_ ? texture_->Height() : 0; }
  const Rect& GetRect() const { return rect_; }
  // The rectangle less its padding: where the sprite's pixels are.
  Rect GetTextureRect() const;
  const Vector4& GetBorder() const { return border_; }
  const Vector4& GetPadding() const { return padding_; }
  float GetPixelsPerUnit() const { return pixelsPerUnit_; }
  SpritePackingMode GetPackingMode() const { return packingMode_; }

  // Texture coordinates of the texture rect's edges.
  Vector4 GetOuterUV() const;
  // Texture coordinates of the rectangle's edges inset by the border.
  Vector4 GetInnerUV() const;

 private:
  friend struct SpriteLoader;
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector4 border_{0, 0, 0, 0};
  Vector4 padding_{0, 0, 0, 0};
  float pixelsPerUnit_ = 100;
  SpritePackingMode packingMode_ = SpritePackingMode::Rectangle;
};

// Reads an image as a whole-texture sprite, or a sprite file (JSON) cutting one from a texture.
std::unique_ptr<Asset> LoadSpriteAsset(World& world, const std::string& path);

}  // namespace engine
