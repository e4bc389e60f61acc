#pragma once
#include <string>

#include "engine/ui_toolkit/graphic.h"

namespace engine {

// Text on a canvas: a quad per glyph, in the graphic's colour, laid out in
// its rectangle by the world's font atlas (see FontAtlas::Layout), whose
// texture it draws with.
class TextGraphic : public Graphic {
 public:
  static void Reflect(TypeBuilder<TextGraphic>& t);

  // Exactly what was set.
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text);
  float GetFontSize() const { return fontSize_; }
  void SetFontSize(float size);
  Texture2D* GetMainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  float fontSize_ = 14;
};

// The UI toolkit's simple text.
class Text : public TextGraphic {
 public:
  static void Reflect(TypeBuilder<Text>& t) { t.Base<TextGraphic>(); }
};

// The text-rendering package's label.
class TextLabel : public TextGraphic {
 public:
  static void Reflect(TypeBuilder<TextLabel>& t) { t.Base<TextGraphic>(); }
};

}  // namespace engine
