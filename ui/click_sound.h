#pragma once
#include "engine/audio/audio.h"
#include "engine/core/object.h"

// The controls' clicks all sound the same way: through the shared
// sound-effect player at full volume rate and normal pitch, at once, once.
inline void PlayClickSound(const engine::Ref<engine::AudioClip>& clip) {
  if (engine::AudioClip* c = clip.Get()) engine::SoundEffects::Play(c, 1, 0, 1, false, {});
}
