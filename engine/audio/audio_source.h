#pragma once
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace engine {

// A sound emitter on an object. A disabled source, or one on an inactive
// object, plays nothing; disabling it stops its voices.
class AudioSource : public Behaviour {
 public:
  static void Reflect(TypeBuilder<AudioSource>& t) {
    t.Base<Behaviour>()
        .Field("clip", &AudioSource::clip_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("volume", &AudioSource::volume_);
  }

  AudioClip* GetClip() const { return clip_.Get(); }
  void SetClip(AudioClip* clip) { clip_ = Ref<AudioClip>(clip); }
  float GetPitch() const { return pitch_; }
  // Applies to the voices started from now on.
  void SetPitch(float pitch) { pitch_ = pitch; }
  float GetVolume() const { return volume_; }
  void SetVolume(float volume) { volume_ = volume; }

  // Plays `clip` once at this source's pitch and volume × volumeScale,
  // beside whatever the source is playing already.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1);
  // Plays the source's own clip, from the start.
  void Play();
  // Stops every voice of this source.
  void Stop();

  void OnDisable() override { Stop(); }

 private:
  VoiceId StartVoice(AudioClip* clip, float volume);
  Ref<AudioClip> clip_;
  float pitch_ = 1;
  float volume_ = 1;
  VoiceId playing_ = 0;
};

}  // namespace engine
