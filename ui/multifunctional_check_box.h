#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"
#include "engine/ui_toolkit/toggle.h"

// A toggle whose pointer click only sounds: its value changes through
// submits and code, never through a click. Its object always carries a
// canvas group.
class MultifunctionalCheckBox : public engine::Toggle {
 public:
  static void Reflect(engine::TypeBuilder<MultifunctionalCheckBox>& t);

  bool EnableSound = false;
  engine::Ref<engine::AudioClip> ClickedAudio;

  void OnPointerClick(engine::PointerEventData& eventData) override;
};
