/*
 * Builds clips from samples given by the caller, from a computed sine wave or from the bytes of a
 * WAV file. All three go through the checking constructor, so a clip with a bad layout throws
 * before anyone holds it. Create and Tone hand the clip to the current world, while the file
 * loader returns it to its caller.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/core/asset_files.h"
#include "engine/core/message_text.h"
#include "engine/core/world.h"

namespace engine {

AudioClip::AudioClip(std::vector<float> samples, int channels, int frequency)
    : samples_(std::move(samples)), channels_(channels), frequency_(frequency) {
  // Must come before the remainder below, which would divide by zero for 0 channels.
  if (channels != 1 && channels != 2)
    throw ArgumentException("an audio clip has 1 or 2 channels, not " + std::to_string(channels));
  if (frequency <= 0)
    throw ArgumentException("an audio clip needs a positive frequency, not " + std::to_string(frequency));
  if (samples_.size() % static_cast<std::size_t>(channels) != 0)
    throw ArgumentException("a stereo clip needs an even number of samples");
}

AudioClip& AudioClip::Create(const std::string& name, std::vector<float> samples, int channels, int frequency) {
  AudioClip& clip = World::Current().AddAsset(std::make_unique<AudioClip>(std::move(samples), channels, frequency));
  clip.SetName(name);
  return clip;
}

AudioClip& AudioClip::Tone(const std::string& name, float hertz, float seconds, int frequency) {
  // Half a second at 44100 gives 22050 samples; a fraction of a sample is cut off, and a negative
  // length gives an empty clip.
  std::vector<float> samples(static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(frequency)));
  // Peaks at half of full scale. At 441 hertz and a frequency of 44100 the wave repeats every 100
  // samples.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * hertz * static_cast<float>(i) / frequency);
  return Create(name, std::move(samples), 1, frequency);
}

namespace {

// The RIFF/WAVE container: a "fmt " chunk and a "data" chunk among others
// that are skipped. Only 16-bit integer PCM is read.
std::unique_ptr<AudioClip> ReadWav(const std::vector<unsigned char>& b, const std::string& path) {
  auto fail = [&](const std::string& why) { return SceneLoadError(path + ": not a 16-bit PCM WAV file: " + why); };
  // Low byte first: 0x44 0xAC reads as 0xAC44, which is 44100. These readers do not check bounds,
  // so each use must follow a size check.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  auto tag = [&](std::size_t at, const char* t) { return std::equal(t, t + 4, b.begin() + static_cast<long>(at)); };
  if (b.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) throw fail("no RIFF/WAVE header");
  int channels = 0, frequency = 0;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t size = u32(at + 4), body = at + 8;
    // Every read inside a chunk relies on this check.
    if (body + size > b.size()) throw fail("a chunk runs past the end of the file");
    if (tag(at, "fmt ")) {
      // The fields read below end at byte 16, with the bit depth in the last two.
      if (size < 16) throw fail("the format chunk is too short");
      const unsigned format = u16(body), bits = u16(body + 14);
      const std::uint32_t rate = u32(body + 4);
      channels = static_cast<int>(u16(body + 2));
      // 0xFFFE (extensible) carries its sample format further on; plain PCM is what tools write for 16 bits.
      if ((format != 1 && format != 0xFFFE) || bits != 16)
        throw fail("format " + std::to_string(format) + ", " + std::to_string(bits) + " bits");
      if (channels != 1 && channels != 2) throw fail(std::to_string(channels) + " channels");
      // The rate is kept as an int, which a larger value would not fit.
      if (rate == 0 || rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        throw fail("a sample rate of " + std::to_string(rate) + " per second");
      frequency = static_cast<int>(rate);
      haveFormat = true;
    } else if (tag(at, "data")) {
      if (!haveFormat) throw fail("the data comes before the format");
      std::vector<float> samples(size / 2);
      // The cast to int16_t restores the sign: 0x8000 becomes -32768 and so -1.0, while 0x7FFF
      // ends just below 1.
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(static_cast<std::int16_t>(u16(body + 2 * i))) / 32768.0f;
      // Drops a last frame that lacks a channel: 5 stereo samples become 4. The constructor would
      // throw on the odd count.
      samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
      return std::make_unique<AudioClip>(std::move(samples), channels, frequency);
    }
    // Chunks start at even offsets, so an odd size is followed by a padding byte: a 5 byte body at
    // 20 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  throw fail("no data chunk");
}

}  // namespace

std::unique_ptr<Asset> LoadAudioClipAsset(World& world, const std::string& path) {
  const std::string file = Printable(path);
  const std::string text = ReadFileText(world.AssetsRoot() + "/" + path, file);
  // Unsigned bytes matter: a plain char may be negative, and its sign bits would spoil the values
  // u16 puts together.
  std::unique_ptr<AudioClip> clip = ReadWav(std::vector<unsigned char>(text.begin(), text.end()), file);
  // "audio/hit.wav" is named "hit". Without a slash npos + 1 wraps to 0 and keeps the whole path;
  // without a dot nothing is cut.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  clip->SetName(name.substr(0, name.rfind('.')));
  return clip;
}

}  // namespace engine
