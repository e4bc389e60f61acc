#include "ui/multifunctional_check_box.h"

#include "engine/ui_toolkit/canvas_group.h"
#include "ui/click_sound.h"

using namespace engine;

void MultifunctionalCheckBox::Reflect(TypeBuilder<MultifunctionalCheckBox>& t) {
  t.Base<Toggle>()
      .ComponentMenu("UI/Multifunctional CheckBox")
      .Requires<CanvasGroup>()
      .Field("EnableSound", &MultifunctionalCheckBox::EnableSound)
      .Field("ClickedAudio", &MultifunctionalCheckBox::ClickedAudio);
}

// The base's click handling is left out on purpose: whoever owns the box
// decides its value.
void MultifunctionalCheckBox::OnPointerClick(PointerEventData&) {
  if (EnableSound) PlayClickSound(ClickedAudio);
}
