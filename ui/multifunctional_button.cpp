/*
 * Layers scale animations, a loading spinner and a click sound over the base button. Awake records
 * the object's scale, and the pulse and press effects multiply that record, so it has to be taken
 * before either runs. The pulse, the entrance and the press tweens all write this object's scale,
 * while the spinner turns its own image. SetButtonEnabled and SetLoadingState both write the
 * interactable flag, so the later call decides it.
 */
#include "ui/multifunctional_button.h"

#include "engine/core/game_object.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "ui/click_sound.h"

using namespace engine;

void MultifunctionalButton::Reflect(TypeBuilder<MultifunctionalButton>& t) {
  t.Base<Button>()
      .ComponentMenu("UI/Multifunctional Button")
      .Requires<CanvasGroup>()
      .Requires<Image>()
      .Field("TextMesh", &MultifunctionalButton::TextMesh)
      .Field("EnableSound", &MultifunctionalButton::EnableSound)
      .Field("ClickedAudio", &MultifunctionalButton::ClickedAudio)
      .Field("EnableAutoScaleAnimation", &MultifunctionalButton::EnableAutoScaleAnimation)
      .Field("AutoScaleExpandedMultiplier", &MultifunctionalButton::AutoScaleExpandedMultiplier)
      .Field("AutoScaleExpandDuration", &MultifunctionalButton::AutoScaleExpandDuration)
      .Field("AutoScaleShrinkedMultiplier", &MultifunctionalButton::AutoScaleShrinkedMultiplier)
      .Field("AutoScaleShrinkDuration", &MultifunctionalButton::AutoScaleShrinkDuration)
      .Field("AutoScaleInterval", &MultifunctionalButton::AutoScaleInterval)
      .Field("EnablePressedAnimation", &MultifunctionalButton::EnablePressedAnimation)
      .Field("PressedScaleMultiplier", &MultifunctionalButton::PressedScaleMultiplier)
      .Field("PressedAnimDuration", &MultifunctionalButton::PressedAnimDuration)
      .Field("EnableIcon", &MultifunctionalButton::EnableIcon)
      .Field("Icon", &MultifunctionalButton::Icon)
      .Field("EnableLoading", &MultifunctionalButton::EnableLoading)
      .Field("LoadingImage", &MultifunctionalButton::LoadingImage)
      .Field("LoadRotDuration", &MultifunctionalButton::LoadRotDuration)
      .Field("IsLoading", &MultifunctionalButton::IsLoading)
      .State("_defaultScaleCache", &MultifunctionalButton::_defaultScaleCache)
      .Method<&MultifunctionalButton::PlayPopUpAnimation>("PlayPopUpAnimation")
      .Method<&MultifunctionalButton::SetButtonEnabled>("SetButtonEnabled")
      .Method<&MultifunctionalButton::SetText>("SetText")
      .Method<&MultifunctionalButton::StopAnimation>("StopAnimation")
      .Method<&MultifunctionalButton::SetLoadingState>("SetLoadingState");
}

void MultifunctionalButton::Awake() {
  _defaultScaleCache = GetTransform().GetLocalScale();
  Button::Awake();
}

void MultifunctionalButton::Start() {
  Button::Start();
  // The flag is read only here, so setting it after Start begins no pulse.
  if (!EnableAutoScaleAnimation) return;
  // With the default settings and a scale of 1, the pulse snaps to 0.9, grows to 1.05 in 0.3 s and
  // shrinks to 0.9 in 0.4 s. The zero-length first step puts the small scale at the front of the
  // loop.
  Transform& t = GetTransform();
  // Targetless, so that the press animation's kill of the transform's
  // tweens leaves the pulse running.
  _autoScaleAnimSeq = Tweens::Sequence()
                          .Append(DoScale(t, _defaultScaleCache * AutoScaleShrinkedMultiplier, 0))
                          .Append(DoScale(t, _defaultScaleCache * AutoScaleExpandedMultiplier, AutoScaleExpandDuration)
                                      .SetEase(Ease::InOutQuad))
                          .Append(DoScale(t, _defaultScaleCache * AutoScaleShrinkedMultiplier, AutoScaleShrinkDuration)
                                      .SetEase(Ease::InOutQuad))
                          .AppendInterval(AutoScaleInterval)
                          .SetLoops(-1, LoopType::Restart);
}

void MultifunctionalButton::PlayPopUpAnimation(float delay) {
  Transform& t = GetTransform();
  // Set at once rather than by the sequence, so that the button is already collapsed while the
  // delay runs.
  t.SetLocalScale({0, 0, 0});
  // A repeated call drops the earlier entrance, or two sequences would drive the scale together.
  _popupAnimTween.Kill();
  // The entrance ends at unit scale whatever the default scale is.
  _popupAnimTween = Tweens::Sequence().AppendInterval(delay).Append(DoScale(t, {1, 1, 1}, 0.2f).SetEase(Ease::OutBack));
}

void MultifunctionalButton::SetButtonEnabled(bool enabled, bool) { SetInteractable(enabled); }

void MultifunctionalButton::SetText(const std::string& text) {
  // A plain reference test: a label that was set and then destroyed fails
  // loudly rather than silently dropping the text.
  if (TextMesh.IsUnassigned()) return;
  TextMesh->SetText(text);
}

void MultifunctionalButton::StopAnimation() { _autoScaleAnimSeq.Rewind(); }

void MultifunctionalButton::SetLoadingState(bool isLoading) {
  IsLoading = isLoading;
  // LoadingImage has to be assigned even when loading ends, because both paths use it.
  Image& spinner = *LoadingImage;
  spinner.GetGameObject().SetActive(isLoading);
  // Ending the load makes the button interactable whatever it was before.
  SetInteractable(!isLoading);
  // Done on both paths: it halts the spin when loading ends, and on a repeated start it restores
  // the resting angle before that angle is read below.
  _loadingImageRotTween.Rewind();
  if (!isLoading) return;
  StopAnimation();
  Transform& t = spinner.GetTransform();
  const float z = t.GetLocalEulerAngles().z;
  // One full turn: from z = 30 the target is -330, the same orientation, so the restart shows no
  // jump. FastBeyond360 keeps the whole 360 degrees, where the shortest way round would be no
  // movement.
  _loadingImageRotTween = DoLocalRotate(t, {0, 0, z - 360}, LoadRotDuration, RotateMode::FastBeyond360)
                              .SetEase(Ease::Linear)
                              .SetLoops(-1, LoopType::Restart);
}

// Replaces the tweens that target this transform, so a release halfway through the shrink grows
// back from the scale reached so far.
void MultifunctionalButton::PlayPressTween(const Vector3& to) {
  Transform& t = GetTransform();
  Tweens::Kill(&t);
  DoScale(t, to, PressedAnimDuration);
}

void MultifunctionalButton::OnPointerDown(PointerEventData& eventData) {
  Button::OnPointerDown(eventData);
  // Scales from the recorded size, not the current one, so quick repeated presses do not compound:
  // a scale of 1 goes to 0.88 each time.
  if (EnablePressedAnimation) PlayPressTween(_defaultScaleCache * PressedScaleMultiplier);
}

void MultifunctionalButton::OnPointerUp(PointerEventData& eventData) {
  Button::OnPointerUp(eventData);
  if (EnablePressedAnimation) PlayPressTween(_defaultScaleCache);
}

void MultifunctionalButton::OnPointerClick(PointerEventData& eventData) {
  // Comes before the base call, so that nothing the click's handlers do to this button can keep
  // the sound from starting.
  if (EnableSound) PlayClickSound(ClickedAudio);
  Button::OnPointerClick(eventData);
}
