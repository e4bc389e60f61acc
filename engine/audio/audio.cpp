/*
 * Runs sounds as entries in one list, voices_. A voice enters through Play, waits until its start
 * time, reaches the backend through Start, and leaves in OnContinuations, Stop or StopSource.
 * Start only marks an entry as ended; OnContinuations removes it and is the one place that runs
 * completion callbacks, so a stopped voice never calls back.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Times closer than this are the same time (float frame steps summed).
constexpr double kEpsilon = 1e-6;
}  // namespace

void NullAudioBackend::Play(VoiceId, const Voice& voice) {
  // Halving at once keeps the cost of a start constant on average.
  if (plays_.size() >= kKeptPlays) plays_.erase(plays_.begin(), plays_.begin() + kKeptPlays / 2);
  plays_.push_back(voice);
  ++playCount_;
}

AudioModule::AudioModule(World& world) : world_(world), backend_(std::make_unique<NullAudioBackend>()) {}

VoiceId AudioModule::Play(Voice voice, float delay, std::function<void()> onComplete) {
  // Ids count up from 1, so 0 can mean that no voice was made; `onComplete` is then dropped unrun.
  if (!voice.clip) return 0;
  const double now = world_.Time().unscaledTime;
  voices_.push_back({nextId_++, std::move(voice), now + std::max(0.0f, delay), 0, false, std::move(onComplete)});
  Pending& p = voices_.back();
  const VoiceId id = p.id;
  if (delay <= 0) Start(p);
  return id;
}

void AudioModule::Start(Pending& p) {
  // Set before the clip check: the sweep in OnContinuations removes an entry only when it is
  // started and its endAt is negative.
  p.started = true;
  // A clip destroyed while the voice waited plays nothing.
  AudioClip* clip = p.voice.clip.Get();
  if (!clip) {
    p.endAt = -1;
    p.onComplete = nullptr;
    return;
  }
  const TimeState& time = world_.Time();
  p.voice.clipName = clip->GetName();
  p.voice.frame = time.frameCount;
  p.voice.time = time.time;
  const float speed = std::abs(p.voice.pitch);
  // The sign of the pitch does not matter: a 3 second clip at pitch 1.5 or -1.5 ends 2 seconds
  // from now. Infinity is never reached, and it also avoids dividing by a zero pitch.
  p.endAt =
      p.voice.loop || speed == 0 ? std::numeric_limits<double>::infinity() : time.unscaledTime + clip->Length() / speed;
  backend_->Play(p.id, p.voice);
}

void AudioModule::OnContinuations() {
  const double now = world_.Time().unscaledTime;
  std::vector<std::function<void()>> finished;
  for (Pending& p : voices_) {
    if (!p.started && now >= p.startAt - kEpsilon) Start(p);
    if (p.started && now >= p.endAt - kEpsilon) {
      // A negative endAt here means that Start found no clip, so the backend never heard of this
      // voice.
      if (p.endAt >= 0) backend_->Stop(p.id);
      if (p.onComplete) finished.push_back(std::move(p.onComplete));
      p.endAt = -1;
    }
  }
  std::erase_if(voices_, [](const Pending& p) { return p.started && p.endAt < 0; });
  // After the list is settled: a callback may start new sounds.
  for (auto& fn : finished) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(e.what());
    }
  }
}

void AudioModule::Stop(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Pending& p) { return p.id == id; });
  if (it == voices_.end()) return;
  if (it->started) backend_->Stop(id);
  voices_.erase(it);
}

void AudioModule::StopSource(AudioSource& source) {
  const Ref<AudioSource> key(&source);
  // The test has a side effect, which is sound because erase_if applies it exactly once to each
  // element.
  std::erase_if(voices_, [&](const Pending& p) {
    if (!(p.voice.source == key)) return false;
    if (p.started) backend_->Stop(p.id);
    return true;
  });
}

void AudioModule::OnShutdown() { voices_.clear(); }

const std::vector<Voice>& AudioModule::Plays() {
  static const std::vector<Voice> none;
  auto* recorder = dynamic_cast<NullAudioBackend*>(&World::Current().GetModule<AudioModule>().Backend());
  return recorder ? recorder->Plays() : none;
}

void SoundEffects::Play(AudioClip* clip, float volumeRate, float delay, float pitch, bool loop,
                        std::function<void()> onComplete) {
  if (!clip) return;
  Voice v;
  v.clip = Ref<AudioClip>(clip);
  v.volume = volumeRate;
  v.pitch = pitch;
  v.loop = loop;
  v.sourceName = kSoundEffectsName;
  World::Current().GetModule<AudioModule>().Play(std::move(v), delay, std::move(onComplete));
}

}  // namespace engine
