#pragma once
// The sound device: OpenAL, one source per voice, clips uploaded once each.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/audio.h"

namespace engine {

class OpenAlAudioBackend : public AudioBackend {
 public:
  // The default output device; nullptr, with the reason in `error`, where
  // none opens.
  static std::unique_ptr<OpenAlAudioBackend> Open(std::string& error);
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  // A voice at pitch 0 is silent: it holds still until it is stopped. A
  // negative pitch plays forwards at the same speed.
  void Play(VoiceId id, const Voice& voice) override;
  void Stop(VoiceId id) override;

 private:
  OpenAlAudioBackend() = default;
  unsigned BufferFor(AudioClip& clip);
  // Frees the copies of clips that no longer exist and that no voice plays.
  void ReleaseDeadClips();

  // ALCdevice and ALCcontext, kept opaque here.
  void* device_ = nullptr;
  void* context_ = nullptr;
  std::map<const AudioClip*, std::pair<Ref<AudioClip>, unsigned>> buffers_;
  // Voice to (source, buffer).
  std::map<VoiceId, std::pair<unsigned, unsigned>> sources_;
};

}  // namespace engine
