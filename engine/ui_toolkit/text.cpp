#include "engine/ui_toolkit/text.h"

namespace engine {

void TextGraphic::Reflect(TypeBuilder<TextGraphic>& t) {
  t.Base<Graphic>().Field("text", &TextGraphic::text_).Field("fontSize", &TextGraphic::fontSize_);
}

void TextGraphic::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  SetVerticesDirty();
}

void TextGraphic::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  SetVerticesDirty();
}

PROTOPLAY_REGISTER(Text, "Text")
PROTOPLAY_REGISTER(TextLabel, "TextLabel")

}  // namespace engine
