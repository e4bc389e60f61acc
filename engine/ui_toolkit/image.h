#pragma once
#include "engine/core/enum_traits.h"
#include "engine/ui_toolkit/graphic.h"
#include "engine/ui_toolkit/sprite.h"

namespace engine {

// Simple stretches the sprite over the rectangle; Sliced keeps its border
// at its size and stretches the middle (nine-slice); Tiled repeats the
// middle; Filled draws the part given by fillAmount. Other values draw
// nothing.
enum class ImageType { Simple, Sliced, Tiled, Filled };
// Filled images: the axis along which the fill grows from fillOrigin
// (0: left or bottom, 1: right or top).
enum class FillMethod { Horizontal, Vertical };

template <>
struct EnumTraits<ImageType> {
  static const std::vector<std::pair<ImageType, const char*>>& Values() {
    static const std::vector<std::pair<ImageType, const char*>> v{{ImageType::Simple, "Simple"},
                                                                  {ImageType::Sliced, "Sliced"},
                                                                  {ImageType::Tiled, "Tiled"},
                                                                  {ImageType::Filled, "Filled"}};
    return v;
  }
};
template <>
struct EnumTraits<FillMethod> {
  static const std::vector<std::pair<FillMethod, const char*>>& Values() {
    static const std::vector<std::pair<FillMethod, const char*>> v{{FillMethod::Horizontal, "Horizontal"},
                                                                   {FillMethod::Vertical, "Vertical"}};
    return v;
  }
};

// A graphic that draws a sprite (or, without one, its colour over its
// rectangle). Sprite lengths become canvas units through pixelsPerUnit.
class Image : public Graphic {
 public:
  static void Reflect(TypeBuilder<Image>& t);

  Sprite* GetSprite() const { return sprite_.Get(); }
  void SetSprite(Sprite* sprite);
  // Drawn instead of the sprite while set; code only.
  Sprite* GetOverrideSprite() const { return overrideSprite_.Get(); }
  void SetOverrideSprite(Sprite* sprite);
  // The override sprite when one is set, else the sprite.
  Sprite* GetActiveSprite() const;

  ImageType GetType() const { return type_; }
  void SetType(ImageType type);
  // Simple and Filled images keep the sprite's proportions inside the
  // rectangle, placed about the pivot.
  bool GetPreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value);
  // Sliced and Tiled images: whether the middle is drawn.
  bool GetFillCenter() const { return fillCenter_; }
  void SetFillCenter(bool value);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  // 0..1
  float GetFillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  int GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);

  // The active sprite's pixels per unit over the canvas's reference pixels
  // per unit (100 each without a sprite or a canvas).
  float GetPixelsPerUnit() const;
  float GetPixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float value);
  float GetMultipliedPixelsPerUnit() const { return GetPixelsPerUnit() * pixelsPerUnitMultiplier_; }
  bool HasBorder() const;

  // The active sprite's texture; without a sprite, the material slot's main
  // texture, else white.
  Texture2D* GetMainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  // The rectangle the sprite's pixels cover: less its padding, and fitted
  // to the sprite's proportions when asked.
  Vector4 DrawingDimensions(bool preserveAspect) const;
  // Borders (or paddings) in canvas units, shrunk to fit the rectangle.
  Vector4 FittedBorder(const Rect& r) const;
  void GenerateSimple(VertexHelper& vh) const;
  void GenerateSliced(VertexHelper& vh) const;
  void GenerateTiled(VertexHelper& vh) const;
  void GenerateFilled(VertexHelper& vh) const;

  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  float pixelsPerUnitMultiplier_ = 1;
};

}  // namespace engine
