#include "engine/ui_toolkit/text.h"

#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/ui_toolkit/canvas.h"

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

Texture2D* TextGraphic::GetMainTexture() const {
  Texture2D* atlas = FontAtlas::Of(GetWorld()).Texture();
  return atlas ? atlas : Graphic::GetMainTexture();
}

void TextGraphic::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = GetRectTransform();
  const Canvas* canvas = GetCanvas();
  if (!rt || !canvas) return;
  // Screen pixels per unit of this text: its scale against the root canvas's,
  // whose units are screen pixels over the scale factor unless it stands in
  // the world.
  const Canvas& root = canvas->RootCanvasConst();
  const float rootScale = root.GetTransform().GetLossyScale().y;
  float pixelsPerUnit = rootScale != 0 ? GetTransform().GetLossyScale().y / rootScale : 1;
  if (root.renderMode != RenderMode::WorldSpace) pixelsPerUnit *= root.scaleFactor;
  const Color32 color = ToColor32(GetColor());
  for (const GlyphQuad& q : FontAtlas::Of(GetWorld()).Layout(text_, fontSize_, rt->GetRect(), pixelsPerUnit))
    vh.AddQuad(q.min, q.max, color, q.uvMin, q.uvMax);
}

}  // namespace engine
