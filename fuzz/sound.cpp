// A WAV file read by the clip loader, which a scene's {"asset": "....wav"}
// runs: a clip the audio module can play, or SceneLoadError.
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "fuzz/support.h"

namespace protoplay::fuzz {

void FuzzSound(Bytes data) {
  WriteAsset("fuzz/sound.wav", Text(data));
  std::unique_ptr<engine::Asset> asset;
  try {
    asset = engine::LoadAudioClipAsset(SharedWorld(), "fuzz/sound.wav");
  } catch (const engine::SceneLoadError& e) {
    CheckMessage(e);
    return;
  }
  auto* clip = dynamic_cast<engine::AudioClip*>(asset.get());
  if (!clip) throw Fault("the loader made no AudioClip");
  if ((clip->Channels() != 1 && clip->Channels() != 2) || clip->Frequency() <= 0 ||
      clip->Samples().size() % static_cast<std::size_t>(clip->Channels()) != 0)
    throw Fault("a clip with a bad format");
  for (float s : clip->Samples())
    if (!(s >= -1 && s <= 1)) throw Fault("a sample outside [-1, 1]");
}

}  // namespace protoplay::fuzz
