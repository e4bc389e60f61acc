#pragma once
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui_toolkit/button.h"
#include "engine/ui_toolkit/image.h"
#include "engine/ui_toolkit/text.h"

// A button with an idle pulse, a pop-up entrance, a shrink while pressed, a
// loading state with a spinner, and a click sound. Its object always carries
// a canvas group and an image.
class MultifunctionalButton : public engine::Button {
 public:
  static void Reflect(engine::TypeBuilder<MultifunctionalButton>& t);

  engine::Ref<engine::TextLabel> TextMesh;
  bool EnableSound = false;
  engine::Ref<engine::AudioClip> ClickedAudio;
  bool EnableAutoScaleAnimation = false;
  float AutoScaleExpandedMultiplier = 1.05f;
  float AutoScaleExpandDuration = 0.3f;
  float AutoScaleShrinkedMultiplier = 0.9f;
  float AutoScaleShrinkDuration = 0.4f;
  float AutoScaleInterval = 0;
  bool EnablePressedAnimation = false;
  float PressedScaleMultiplier = 0.88f;
  float PressedAnimDuration = 0.2f;
  bool EnableIcon = false;
  engine::Ref<engine::Image> Icon;
  bool EnableLoading = false;
  engine::Ref<engine::Image> LoadingImage;
  float LoadRotDuration = 1.0f;
  bool IsLoading = false;

  // Scales from 0 to (1, 1, 1) after `delay` seconds, overshooting a little.
  void PlayPopUpAnimation(float delay = 0);
  // `changeDisabledImage` is accepted for callers that pass it; the disabled
  // look is the tint's.
  void SetButtonEnabled(bool enabled, bool changeDisabledImage = true);
  void SetText(const std::string& text);
  // Rewinds the idle pulse to its start and leaves it paused.
  void StopAnimation();
  // Shows the spinner and blocks clicks while loading.
  void SetLoadingState(bool isLoading);

  void Awake() override;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // The sound plays even when the button is not interactable.
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  void PlayPressTween(const engine::Vector3& to);

  engine::Vector3 _defaultScaleCache{0, 0, 0};
  engine::Sequence _autoScaleAnimSeq;
  engine::Sequence _popupAnimTween;
  engine::Tween _loadingImageRotTween;
};
