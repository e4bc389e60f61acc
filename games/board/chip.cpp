/*
 * Turns a chip on screen some time after its logical face changes. A change of IsFlipped schedules
 * Animate, with a wait that grows with distance from the selected chip, so flips spread outwards
 * as a wave. Select must therefore be set before a face changes. The chips share PlaySound, so
 * those starting together make one sound.
 */
#include "games/board/chip.h"

#include <cmath>

#include "engine/core/statics.h"
#include "engine/tween/tween.h"
#include "games/board/reverse.h"

using namespace engine;

void Chip::Reflect(TypeBuilder<Chip>& t) {
  t.Base<MonoBehaviour>()
      .Field("_isFlipped", &Chip::_isFlipped)
      .Field("_audioSource", &Chip::_audioSource)
      .Field("_flipClip", &Chip::_flipClip)
      .Field("X", &Chip::X)
      .Field("Y", &Chip::Y)
      .State("IsFlipped", &Chip::IsFlipped)
      .State("Fliping", &Chip::Fliping)
      .Method<&Chip::MouseUp>("MouseUp")
      .Method<&Chip::MouseExit>("MouseExit");
}

void Chip::Awake() {
  _reverse = Ref<Reverse>(FindObjectOfType<Reverse>());
  IsFlipped.SetValue(_isFlipped);
  Fliping = IsFlipped.Value();
  // Subscribed after the starting face is set and without the current value, so start-up neither
  // animates nor reads Select.
  IsFlipped.SubscribeSkipCurrent([this](bool) { OnFlipChanged(); });
}

void Chip::Update() {
  if (PlaySound) PlaySound = false;
}

void Chip::OnValidate() { GetTransform().SetRotation(_isFlipped ? FromEuler({0, 0, -180}) : IdentityRotation()); }

float Chip::FindDelay() const {
  const Vector3 p = GetTransform().GetPosition();
  const Vector3 s = _reverse->Select.Value()->GetTransform().GetPosition();
  // At 2 units in X and 1 in Z the wait is 2 * 0.12 = 0.24 seconds.
  return std::max(std::abs(p.x - s.x), std::abs(p.z - s.z)) * 0.12f;
}

float Chip::GetDistance() const {
  const Vector3 p = GetTransform().GetPosition();
  const Vector3 s = _reverse->Select.Value()->GetTransform().GetPosition();
  return std::abs(p.x - s.x) + std::abs(p.z - s.z);
}

void Chip::OnFlipChanged() {
  const float delay = FindDelay();
  Ref<Chip> self(this);
  // Not tied to the chip: a chip gone by then simply has nothing to animate.
  Tweens::DelayedCall(
      delay,
      [self] {
        if (self) self->Animate();
      },
      true);
}

void Chip::Animate() {
  Transform& t = GetTransform();
  DoPunchPosition(t, {0, 1, 0}, 0.3f, 1, 1.0f, false).SetRelative().SetEase(Ease::InOutQuint);
  DoRotate(t, {0, 0, 180}, 0.3f, RotateMode::Fast).SetRelative().SetEase(Ease::InOutQuint);
  Fliping = IsFlipped.Value();
  if (!PlaySound) {
    // Fliping was updated above, so this chip counts by its new face; 4 chips still unflipped give
    // pitch 1.6.
    _audioSource->SetPitch(1.0f + 0.15f * static_cast<float>(_reverse->GetClearChipCount()));
    _audioSource->PlayOneShot(_flipClip.Get());
    PlaySound = true;
  }
}
