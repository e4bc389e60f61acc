/*
 * Adds a sound to the toggle's click, choosing the clip before the base handling can change the
 * value.
 */
#include "ui/multifunctional_toggle.h"

#include "ui/click_sound.h"

using namespace engine;

void MultifunctionalToggle::Reflect(TypeBuilder<MultifunctionalToggle>& t) {
  t.Base<Toggle>()
      .ComponentMenu("UI/Multifunctional Toggle")
      .Field("EnableSound", &MultifunctionalToggle::EnableSound)
      .Field("OnSoundClip", &MultifunctionalToggle::OnSoundClip)
      .Field("OffSoundClip", &MultifunctionalToggle::OffSoundClip);
}

void MultifunctionalToggle::OnPointerClick(PointerEventData& eventData) {
  // This is still the old value: off here means the click asks for on.
  if (EnableSound) PlayClickSound(!GetIsOn() && OnSoundClip ? OnSoundClip : OffSoundClip);
  Toggle::OnPointerClick(eventData);
}
