#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/registry.h"

namespace engine {

class World;

// Sound samples: floats in [-1, 1], interleaved when there are two channels.
// Loaded from a 16-bit PCM WAV file under assets/ ({"asset": "audio/x.wav"};
// the clip is named after the file), or made in code.
class AudioClip : public Asset {
 public:
  AudioClip() = default;
  // `channels` is 1 or 2; `frequency` is samples per second per channel.
  AudioClip(std::vector<float> samples, int channels, int frequency);
  // A clip made in code and owned by the current world.
  static AudioClip& Create(const std::string& name, std::vector<float> samples, int channels, int frequency);
  // A mono sine tone, owned by the current world.
  static AudioClip& Tone(const std::string& name, float hertz, float seconds, int frequency = 44100);

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Samples per channel.
  int SampleCount() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
  // Seconds at pitch 1.
  float Length() const { return frequency_ > 0 ? static_cast<float>(SampleCount()) / frequency_ : 0.0f; }
  const std::vector<float>& Samples() const { return samples_; }

 private:
  std::vector<float> samples_;
  int channels_ = 1;
  int frequency_ = 44100;
};

// Reads a WAV file.
std::unique_ptr<Asset> LoadAudioClipAsset(World& world, const std::string& path);

}  // namespace engine
