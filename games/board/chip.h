#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/reactive/reactive_property.h"

class Reverse;

// One chip of the board. Its logical face (IsFlipped) is what the board
// decides with; its displayed face (Fliping) follows when the chip's own
// delayed hop-and-turn starts.
class Chip : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<Chip>& t);

  int X = 0;
  int Y = 0;
  engine::ReactiveProperty<bool> IsFlipped;
  bool Fliping = false;

  void MouseUp() {}
  void MouseExit() {}

 protected:
  void Awake() override;
  void Update() override;
  void OnValidate() override;

 private:
  // Seconds after the tap at which this chip turns: 0.12 per world unit of
  // the larger of its X and Z distances from the selected chip.
  float FindDelay() const;
  float GetDistance() const;
  void OnFlipChanged();
  void Animate();

  bool _isFlipped = false;
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Ref<engine::AudioClip> _flipClip;
  engine::Ref<Reverse> _reverse;
  // A flip sound has started since the chips' last per-frame work.
  static inline bool PlaySound = false;
};
