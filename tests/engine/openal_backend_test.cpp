// Plays through OpenAL into its file-writing device, so that what a player
// would hear can be read back.
#include "engine/openal/openal_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/temp_dir.h"

using namespace engine;

namespace {

// The 16-bit mono samples of a WAV file's data chunk.
std::vector<std::int16_t> ReadWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Starts past the 12-byte RIFF header and walks the chunks: four bytes of name, four of size,
  // then the contents.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      // Limited to the bytes present, in case the stated size runs past the end of the file.
      size = static_cast<std::uint32_t>(std::min<std::size_t>(size, bytes.size() - at - 8));
      std::vector<std::int16_t> samples(size / 2);
      std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
      return samples;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return {};
}

TEST(OpenAlAudioBackendTest, PlaysAVoiceAtItsPitchUntilItIsStopped) {
  testing_support::TempDir dir;
  const std::string wave = dir.Path() + "/out.wav";
  const std::string conf = dir.Write("alsoft.conf",
                                     "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                                     "frequency=44100\n[wave]\nfile=" +
                                         wave + "\n");
  // Set before Open, because OpenAL reads its configuration when it starts up.
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  std::string error;
  auto backend = OpenAlAudioBackend::Open(error);
  if (!backend) GTEST_SKIP() << "OpenAL's file device is not available: " << error;

  std::vector<float> tone(44100);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * i / 44100.0f);
  AudioClip clip(std::move(tone), 1, 44100);
  Voice voice;
  voice.clip = &clip;
  voice.pitch = 2;
  backend->Play(1, voice);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  backend->Stop(1);
  // Gives the device time to write the silence that the last check looks for.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Closed before the file is read, so that the backend is no longer writing to it.
  backend.reset();

  const std::vector<std::int16_t> out = ReadWave(wave);
  // If no sample is loud enough, first stays at the size and last at 0, and the assertion below
  // fails.
  std::size_t first = out.size(), last = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (std::abs(out[i]) > 500) {
      first = std::min(first, i);
      last = i;
    }
  ASSERT_LT(first, last) << "nothing was heard in " << out.size() << " samples";
  int crossings = 0;
  for (std::size_t i = first + 1; i <= last; ++i) crossings += (out[i - 1] < 0) != (out[i] < 0);
  // A sine changes sign twice per cycle. The 440 Hz tone at pitch 2 should sound at 880 Hz: about
  // 528 crossings in 0.3 s are 264 cycles, and 264 / 0.3 is 880.
  const double hertz = crossings / 2.0 / (static_cast<double>(last - first) / 44100);
  EXPECT_NEAR(hertz, 880, 880 * 0.03);
  // Stopped after about 0.3 s of a sound that would have lasted 0.5 s.
  EXPECT_LT(last - first, 44100u * 4 / 10);
  EXPECT_GT(out.size() - last, 44100u / 20) << "no silence after the stop";
}

}  // namespace
