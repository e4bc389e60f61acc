/*
 * Makes the audio module, the clip and source types and the function that loads clips known to the
 * engine's registry.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

void RegisterAudio() {
  RegisterModule<AudioModule>("audio", 400);
  RegisterType<AudioClip>("AudioClip");
  RegisterType<AudioSource>("AudioSource");
  RegisterAssetLoader<AudioClip>(&LoadAudioClipAsset);
}

}  // namespace engine
