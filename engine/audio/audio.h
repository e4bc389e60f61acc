#pragma once
// Playing sounds: the backend that makes them heard, the module that starts
// and ends voices on the frame loop, and the shared sound-effect player.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

// One sound as it starts.
struct Voice {
  Ref<AudioClip> clip;
  std::string clipName;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // The audio source that played it; unset for the sound-effect player.
  Ref<AudioSource> source;
  // The source's object path, or kSoundEffectsName.
  std::string sourceName;
  // The frame and the game time (scaled) at which it started.
  int frame = 0;
  double time = 0;
};
inline constexpr const char* kSoundEffectsName = "SoundEffects";

using VoiceId = std::uint64_t;

// What makes voices heard. Play is called when a voice starts (after any
// delay); Stop when it is stopped or its clip has played to the end.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(VoiceId id, const Voice& voice) = 0;
  virtual void Stop(VoiceId id) = 0;
};

// Plays nothing and keeps the voices that started last, in the order they
// started: enough to look back on a few frames, and bounded, so that a long
// headless run does not grow with every sound it plays.
class NullAudioBackend : public AudioBackend {
 public:
  // At most this many are kept; when full, the older half goes at once.
  static constexpr std::size_t kKeptPlays = 1024;
  void Play(VoiceId, const Voice& voice) override;
  void Stop(VoiceId) override {}
  const std::vector<Voice>& Plays() const { return plays_; }
  // Every voice started, kept or not.
  std::uint64_t PlayCount() const { return playCount_; }

 private:
  std::vector<Voice> plays_;
  std::uint64_t playCount_ = 0;
};

// Starts delayed voices and ends finished ones in the continuation phase,
// after the tweens. Delays and lengths run on unscaled time: the time scale
// does not slow sounds. A voice ends after its clip's length divided by its
// pitch; a looping one, or one at pitch 0, only when stopped.
class AudioModule : public WorldModule {
 public:
  explicit AudioModule(World& world);
  void OnContinuations() override;
  void OnShutdown() override;

  // The null backend until another is set.
  void SetBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
  AudioBackend& Backend() { return *backend_; }

  // Starts `voice` now, or `delay` seconds from now; an absent clip plays
  // nothing. `onComplete` runs when a voice that is not stopped ends.
  VoiceId Play(Voice voice, float delay = 0, std::function<void()> onComplete = {});
  void Stop(VoiceId id);
  void StopSource(AudioSource& source);

  // The voices that the running world's null backend kept (empty under
  // another backend).
  static const std::vector<Voice>& Plays();
  // Voices waiting for their delay or playing.
  std::size_t VoiceCount() const { return voices_.size(); }

 private:
  struct Pending {
    VoiceId id;
    Voice voice;
    double startAt;  // unscaled time
    double endAt;    // unscaled time; infinite for voices that never end
    bool started;
    std::function<void()> onComplete;
  };
  void Start(Pending& p);

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Pending> voices_;
  VoiceId nextId_ = 1;
};

// The shared sound-effect player: sounds tied to no audio source.
struct SoundEffects {
  // `volumeRate` scales the volume; `delay` is in unscaled seconds. An
  // absent clip plays nothing.
  static void Play(AudioClip* clip, float volumeRate = 1, float delay = 0, float pitch = 1, bool loop = false,
                   std::function<void()> onComplete = {});
};

}  // namespace engine
