#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"
#include "engine/ui_toolkit/toggle.h"

// A toggle that sounds one clip when a click switches it on and another
// when it switches it off.
class MultifunctionalToggle : public engine::Toggle {
 public:
  static void Reflect(engine::TypeBuilder<MultifunctionalToggle>& t);

  bool EnableSound = false;
  engine::Ref<engine::AudioClip> OnSoundClip;
  // Also played for switching on when OnSoundClip is absent.
  engine::Ref<engine::AudioClip> OffSoundClip;

  // The clip follows the value before the click, so a click that the base
  // refuses (not interactable, a group keeping it on) still sounds.
  void OnPointerClick(engine::PointerEventData& eventData) override;
};
