/*
 * Plays the engine's voices through OpenAL. Open makes the device and its context current; Play
 * turns a clip into a 16-bit buffer on first use, hands that buffer to a new source and records
 * both under the voice's id, where Stop finds them. Buffers outlast single voices, so each Play
 * first sweeps out those whose clip is gone and which no recorded source holds.
 */
#include "engine/openal/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// Runs `fn` with standard error sent nowhere: the sound libraries report
// each device they fail to open there, and a missing device is no fault of
// the game's. The caller says what happened in one line of its own.
template <class F>
auto Quietly(F&& fn) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  // Redirect only when the real stream was saved, or it could not be put back below.
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  auto result = fn();
  // Flushed while still redirected, so that text left in the buffer does not show up after the
  // restore.
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  return result;
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string& error) {
  std::unique_ptr<OpenAlAudioBackend> b(new OpenAlAudioBackend());
  // Held by `b` from here on, so the early returns below close it through the destructor.
  b->device_ = Quietly([] { return alcOpenDevice(nullptr); });
  if (!b->device_) {
    error = "no sound device";
    return nullptr;
  }
  b->context_ = alcCreateContext(AsDevice(b->device_), nullptr);
  if (!b->context_ || !alcMakeContextCurrent(AsContext(b->context_))) {
    error = "the sound device gives no context";
    return nullptr;
  }
  return b;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  if (context_) {
    alcMakeContextCurrent(AsContext(context_));
    // Sources go before buffers: OpenAL refuses to delete a buffer that a source still uses.
    for (auto& [id, s] : sources_) {
      alSourceStop(s.first);
      alDeleteSources(1, &s.first);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context_));
  }
  if (device_) alcCloseDevice(AsDevice(device_));
}

unsigned OpenAlAudioBackend::BufferFor(AudioClip& clip) {
  auto it = buffers_.find(&clip);
  // A new clip may lie at a dead one's address; the Ref test keeps it from getting the old
  // samples.
  if (it != buffers_.end() && it->second.first) return it->second.second;
  std::vector<ALshort> pcm(clip.Samples().size());
  // 0.5 becomes 16384 and 1.0 becomes 32767; unclamped, 1.5 would give 49151, which no ALshort
  // holds.
  std::transform(clip.Samples().begin(), clip.Samples().end(), pcm.begin(),
                 [](float s) { return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)); });
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.Frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_.insert_or_assign(&clip, std::make_pair(Ref<AudioClip>(&clip), buffer));
  return buffer;
}

void OpenAlAudioBackend::ReleaseDeadClips() {
  std::erase_if(buffers_, [this](auto& entry) {
    if (entry.second.first) return false;
    const unsigned buffer = entry.second.second;
    // A source keeps its buffer in use until Stop erases it, even when the sound has run out.
    for (auto& [id, s] : sources_)
      if (s.second == buffer) return false;
    alDeleteBuffers(1, &buffer);
    return true;
  });
}

void OpenAlAudioBackend::Play(VoiceId id, const Voice& voice) {
  ReleaseDeadClips();
  AudioClip* clip = voice.clip.Get();
  if (!clip || clip->SampleCount() == 0 || voice.pitch == 0) return;
  const ALuint buffer = BufferFor(*clip);
  if (!buffer) return;
  // Clears any older error, so the test below sees only what alGenSources did.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  // Out of sources: this voice goes unheard rather than cutting another.
  if (alGetError() != AL_NO_ERROR) return;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  // Sounds are not placed in space: they play at the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcef(source, AL_PITCH, std::abs(voice.pitch));
  alSourcef(source, AL_GAIN, std::max(0.0f, voice.volume));
  alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(source);
  sources_[id] = {source, buffer};
}

void OpenAlAudioBackend::Stop(VoiceId id) {
  auto it = sources_.find(id);
  // Voices that Play left unheard have no entry.
  if (it == sources_.end()) return;
  alSourceStop(it->second.first);
  alDeleteSources(1, &it->second.first);
  sources_.erase(it);
}

}  // namespace engine
