/*
 * Turns a source's settings into voices for the audio module, copying pitch and volume at the
 * start. Only the voice from Play is remembered, in playing_, so playing again replaces that one
 * and leaves one-shots running.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/game_object.h"

namespace engine {

VoiceId AudioSource::StartVoice(AudioClip* clip, float volume) {
  if (!clip || !IsActiveAndEnabled()) return 0;
  Voice v;
  v.clip = Ref<AudioClip>(clip);
  v.volume = volume;
  v.pitch = pitch_;
  v.source = Ref<AudioSource>(this);
  v.sourceName = GetGameObject().Path();
  return GetWorld().GetModule<AudioModule>().Play(std::move(v));
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) { StartVoice(clip, volume_ * volumeScale); }

void AudioSource::Play() {
  AudioModule& audio = GetWorld().GetModule<AudioModule>();
  // The id may belong to a voice that has already ended; the module ignores ids it no longer
  // holds.
  if (playing_) audio.Stop(playing_);
  playing_ = StartVoice(clip_.Get(), volume_);
}

void AudioSource::Stop() {
  playing_ = 0;
  GetWorld().GetModule<AudioModule>().StopSource(*this);
}

}  // namespace engine
